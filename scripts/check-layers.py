#!/usr/bin/env python3
"""Checks the source tree against the layer table cmake/layers.txt.

Fails (exit code 1, one line per finding) when
  - a library of the table uses a library that is not on an earlier line (the graph must be
    acyclic and every use must point down);
  - a source file includes a header of a library that its own library does not reach through
    the table (a higher layer, or a library it does not link);
  - a library's folder is missing, or a folder with sources is not in the table;
  - a CMakeLists.txt of a library folder links game libraries by hand, or uses
    LINK_INTERFACE_MULTIPLICITY to paper over a cycle.
Run from anywhere: scripts/check-layers.py [--root DIR] [--print-needs]
"""
import argparse
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
SOURCE_EXT = ('.h', '.hpp', '.cpp', '.cc', '.inl')


def read_table(path):
    libs = []  # (name, folder, [uses], line number)
    with open(path, encoding='utf-8') as f:
        for number, raw in enumerate(f, 1):
            line = raw.split('#', 1)[0].strip()
            if not line:
                continue
            fields = line.split()
            if len(fields) < 2:
                raise SystemExit(f'{path}:{number}: a line needs a library name and a folder')
            libs.append((fields[0], fields[1], fields[2:], number))
    return libs


def main():
    parser = argparse.ArgumentParser()
    here = os.path.dirname(os.path.abspath(__file__))
    parser.add_argument('--root', default=os.path.dirname(here))
    parser.add_argument('--table', default=None)
    parser.add_argument('--print-needs', action='store_true',
                        help='print the libraries each library includes from, and stop')
    args = parser.parse_args()
    root = os.path.abspath(args.root)
    table = args.table or os.path.join(root, 'cmake', 'layers.txt')
    libs = read_table(table)

    errors = []
    position = {}
    folder_of = {}
    lib_of_folder = {}
    uses = {}
    for index, (name, folder, used, number) in enumerate(libs):
        if name in position:
            errors.append(f'{table}:{number}: {name} is listed twice')
            continue
        for u in used:
            if u not in position:
                where = 'a later line' if any(u == n for n, _, _, _ in libs) else 'no line'
                errors.append(f'{table}:{number}: {name} uses {u}, which stands on {where}: '
                              'a library may only use the layers above it in the table')
        position[name] = index
        folder_of[name] = folder
        lib_of_folder[folder] = name
        uses[name] = [u for u in used if u in position and u != name]

    # What each library reaches: itself and everything it uses, transitively.
    reach = {}
    for name, _, _, _ in libs:
        seen = {name}
        stack = list(uses.get(name, []))
        while stack:
            u = stack.pop()
            if u not in seen:
                seen.add(u)
                stack.extend(uses.get(u, []))
        reach[name] = seen

    needs = {name: set() for name in position}
    for name, folder in folder_of.items():
        directory = os.path.join(root, folder)
        if not os.path.isdir(directory):
            errors.append(f'{table}: folder {folder} of {name} does not exist')
            continue
        for entry in sorted(os.listdir(directory)):
            path = os.path.join(directory, entry)
            if not entry.endswith(SOURCE_EXT) or not os.path.isfile(path):
                continue
            with open(path, encoding='utf-8', errors='replace') as f:
                text = f.read()
            for match in INCLUDE.finditer(text):
                header = match.group(1)
                line = text.count('\n', 0, match.start()) + 1
                if os.path.isfile(os.path.join(directory, header)):
                    header_folder = os.path.normpath(os.path.join(folder, os.path.dirname(header)))
                elif os.path.isfile(os.path.join(root, header)):
                    header_folder = os.path.dirname(header)
                else:
                    continue  # a system or third-party header
                owner = lib_of_folder.get(header_folder)
                if owner is None:
                    errors.append(f'{folder}/{entry}:{line}: includes "{header}" from {header_folder}, '
                                  'which is no library of the layer table')
                    continue
                needs[name].add(owner)
                if owner not in reach[name]:
                    kind = ('a higher layer' if position[owner] > position[name]
                            else 'a library it does not use')
                    errors.append(f'{folder}/{entry}:{line}: {name} includes "{header}" of {owner}, '
                                  f'{kind} (cmake/layers.txt)')

    if args.print_needs:
        for name, _, _, _ in libs:
            print(name, ' '.join(sorted(needs[name] - {name}, key=lambda n: position[n])))
        return 0

    # Every source folder of the game is a library of the table.
    for top in ('Platform', 'Shell', 'Comun', 'Script', 'Serialization', 'Engine', 'Audio', 'Manager',
                'Rts', 'Ai', 'Descriptions', 'Interface3D', 'Menus', 'Net'):
        for directory, _, files in os.walk(os.path.join(root, top)):
            rel = os.path.relpath(directory, root)
            if any(f.endswith(SOURCE_EXT) for f in files) and rel not in lib_of_folder:
                errors.append(f'{rel}: holds sources but is no library of cmake/layers.txt')

    # Links come from the table only.
    game_libs = set(position)
    for name, folder in folder_of.items():
        cmake = os.path.join(root, folder, 'CMakeLists.txt')
        if not os.path.isfile(cmake):
            continue
        with open(cmake, encoding='utf-8') as f:
            text = f.read()
        if 'LINK_INTERFACE_MULTIPLICITY' in text:
            errors.append(f'{folder}/CMakeLists.txt: LINK_INTERFACE_MULTIPLICITY hides a cycle')
        for call in re.finditer(r'target_link_libraries\s*\(([^)]*)\)', text):
            words = call.group(1).split()
            linked = set(words[1:]) & game_libs
            if words and words[0] in game_libs and linked:
                errors.append(f'{folder}/CMakeLists.txt: links {" ".join(sorted(linked))} by hand; '
                              'game libraries are linked from cmake/layers.txt')
        for call in re.finditer(r'zr_library\s*\(([^)]*)\)', text):
            linked = set(call.group(1).split()[1:]) & game_libs
            if linked:
                errors.append(f'{folder}/CMakeLists.txt: lists {" ".join(sorted(linked))} in DEPS; '
                              'game libraries are linked from cmake/layers.txt')

    for e in errors:
        print(e)
    if errors:
        print(f'check-layers: {len(errors)} finding(s)')
        return 1
    print(f'check-layers: {len(libs)} libraries, every include points down the table')
    return 0


if __name__ == '__main__':
    sys.exit(main())
