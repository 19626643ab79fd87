# The two commands of the README: `make run` and `make test`; `make check` runs the source checks CI runs first, and
# `make tidy` runs clang-tidy over the build folder's sources.
BUILD_DIR ?= build
ARGS ?=

.PHONY: run test build bench check tidy clean screens

build:
	BUILD_DIR=$(BUILD_DIR) scripts/setup.sh

run: build
	scripts/run.sh $(BUILD_DIR) $(ARGS)

test: build
	cd $(BUILD_DIR) && ctest --output-on-failure --parallel $$(nproc) --schedule-random

bench: build
	scripts/bench.sh $(BUILD_DIR)

# Both checks run, and either one's failure fails the target.
check:
	@status=0; scripts/check-layers.sh || status=1; scripts/check-format.sh || status=1; exit $$status

# Every screen in every language on both profiles: pictures in $(BUILD_DIR)/screens/ and the layout check.
screens: build
	scripts/screens.sh $(BUILD_DIR)

tidy:
	python3 scripts/tidy.py $(BUILD_DIR)

clean:
	rm -rf $(BUILD_DIR)
