#!/usr/bin/env bash
# Fails, naming file, line and include, on any include that the layer table of docs/architecture.md does not
# allow for the including file's folder, and on Qt headers outside the layers allowed them. Extra arguments go to
# scripts/check_layers.py (--root DIR checks another tree).
set -euo pipefail
exec python3 "$(dirname "$0")/check_layers.py" "$@"
