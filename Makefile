# The two commands of the README: `make run` and `make test`.
BUILD_DIR ?= build
ARGS ?=

.PHONY: run test build bench clean

build:
	BUILD_DIR=$(BUILD_DIR) scripts/setup.sh

run: build
	scripts/run.sh $(BUILD_DIR) $(ARGS)

test: build
	cd $(BUILD_DIR) && ctest --output-on-failure --parallel $$(nproc) --schedule-random

bench: build
	scripts/bench.sh $(BUILD_DIR)

clean:
	rm -rf $(BUILD_DIR)
