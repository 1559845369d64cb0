#!/usr/bin/env python3
"""Writes the generated seeds of every target and the dictionaries of the
exports targets into a folder (scripts/fuzz: build-fuzz/seeds; the replay
test: its build folder), in a second or so:

    fuzz/seeds.py <folder>

    <folder>/<target>/...        the seeds of each target
    <folder>/dict/<target>.dict  the names of each exports target (seed_fields.py)

Nothing generated is kept in the repository: fuzz/corpus/<target>/ holds
only the inputs kept by hand (crashes once mended, seeds of the small
targets). The folders of <folder> are replaced whole.
"""

import os
import sys

import seed_fields
import seeds_device_admin
import seeds_library_device
import seeds_smart


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: fuzz/seeds.py <folder>")
    seed_fields.OUT = os.path.abspath(sys.argv[1])
    for generator in (seeds_device_admin, seeds_library_device, seeds_smart):
        generator.main()
    seed_fields.write_dictionaries()


if __name__ == "__main__":
    main()
