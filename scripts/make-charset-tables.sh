#!/bin/sh
# Regenerates viewer/core/charset_tables.inc from the C library's iconv.
set -eu
cd "$(dirname "$0")/.."
tool=$(mktemp)
trap 'rm -f "$tool"' EXIT
c++ -std=c++20 -O1 -o "$tool" interchange/tools/make_charset_tables.cpp
"$tool" > viewer/core/charset_tables.inc
