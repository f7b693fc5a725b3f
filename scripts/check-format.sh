#!/usr/bin/env bash
# Checks that the C++ sources are formatted (exit 1 otherwise, naming them).
exec bash "$(dirname "$0")/format.sh" --check
