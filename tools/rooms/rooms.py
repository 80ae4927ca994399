#!/usr/bin/env python3
"""The rooms of the game and who may include whom.

Reads the table of rooms in cmake/rooms.cmake (the one the build links
by), then every #include "..." of every room's sources, and says:

  rooms.py check         each include of a header of another room that the
                         table does not allow, each header no room holds,
                         and any circle among the rooms (exit 1 on any)
  rooms.py picture       the picture of the rooms (mermaid), as
                         docs/development.md carries it
  rooms.py docs          whether docs/development.md carries that picture
                         (exit 1 when it does not)

Python 3's standard library only.
"""
import os
import re
import sys

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), '..', '..'))
TABLE = os.path.join(ROOT, 'cmake', 'rooms.cmake')
DOCS = os.path.join(ROOT, 'docs', 'development.md')
SOURCE_ENDINGS = ('.cpp', '.h')
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
PICTURE_BEGIN = '<!-- rooms picture: tools/rooms/rooms.py picture -->'
PICTURE_END = '<!-- end of rooms picture -->'


def read_table(path=TABLE):
    """The rooms in the order of the table: name -> (folders, uses)."""
    with open(path, encoding='utf-8') as f:
        text = f.read()
    block = re.search(r'set\(KLONDIKE_ROOMS\s*\n(.*?)\n\)', text, re.S)
    if not block:
        raise SystemExit('rooms.py: no set(KLONDIKE_ROOMS ...) in ' + path)
    rooms = {}
    for line in block.group(1).splitlines():
        line = line.strip()
        if not line.startswith('"'):
            continue
        cells = [cell.strip() for cell in line.strip('"').split('|')]
        name, folders, uses = cells[0], cells[1].split(), cells[2].split()
        rooms[name] = (folders, [use.lstrip('+') for use in uses])
    return rooms


def sources(rooms):
    """(room, path relative to the root) of every source of every room."""
    for name, (folders, _) in rooms.items():
        for folder in folders:
            for dirpath, _, files in os.walk(os.path.join(ROOT, folder)):
                for file in sorted(files):
                    if file.endswith(SOURCE_ENDINGS):
                        yield name, os.path.relpath(os.path.join(dirpath, file), ROOT)


def header_owners(rooms):
    """Header file name -> the room whose folders hold it."""
    owners = {}
    for name, path in sources(rooms):
        if path.endswith('.h'):
            owners[os.path.basename(path)] = name
    return owners


def includes(rooms):
    """(room, file, header) of every quoted include."""
    for name, path in sources(rooms):
        with open(os.path.join(ROOT, path), encoding='utf-8') as f:
            text = f.read()
        for header in INCLUDE.findall(text):
            yield name, path, header


def find_circle(graph):
    """A circle of the graph (room -> rooms) as a list of rooms, or None."""
    state = {}
    trail = []

    def visit(room):
        state[room] = 'open'
        trail.append(room)
        for next_room in graph.get(room, ()):
            if state.get(next_room) == 'open':
                return trail[trail.index(next_room):] + [next_room]
            if next_room not in state:
                found = visit(next_room)
                if found:
                    return found
        trail.pop()
        state[room] = 'done'
        return None

    for room in graph:
        if room not in state:
            found = visit(room)
            if found:
                return found
    return None


def check(rooms):
    problems = []
    owners = header_owners(rooms)
    used = {name: set() for name in rooms}
    for name, path, header in includes(rooms):
        owner = owners.get(os.path.basename(header))
        if owner is None:
            problems.append('%s: includes "%s", which no room holds' % (path, header))
            continue
        if owner == name:
            continue
        used[name].add(owner)
        if owner not in rooms[name][1]:
            problems.append('%s: includes "%s" of room %s, which room %s may not include'
                            % (path, header, owner, name))
    for graph, what in ((used, 'the includes'), ({n: u for n, (_, u) in rooms.items()}, 'the table')):
        circle = find_circle(graph)
        if circle:
            problems.append('a circle in %s: %s' % (what, ' -> '.join(circle)))
    for name, (_, uses) in rooms.items():
        for use in uses:
            if use not in rooms:
                problems.append('room %s may include room %s, which the table does not have' % (name, use))
    return problems


def picture(rooms):
    """The rooms and what each may include, as a mermaid graph."""
    lines = ['```mermaid', 'graph TD']
    for name, (folders, _) in rooms.items():
        lines.append('  %s["%s<br/>%s"]' % (name, name, ' '.join(f + '/' for f in folders)))
    for name, (_, uses) in rooms.items():
        for use in uses:
            lines.append('  %s --> %s' % (name, use))
    lines.append('```')
    return '\n'.join(lines) + '\n'


def docs_picture():
    with open(DOCS, encoding='utf-8') as f:
        text = f.read()
    begin = text.find(PICTURE_BEGIN)
    end = text.find(PICTURE_END)
    if begin < 0 or end < begin:
        return None
    return text[begin + len(PICTURE_BEGIN):end].strip('\n') + '\n'


def main(argv):
    command = argv[1] if len(argv) > 1 else 'check'
    rooms = read_table()
    if command == 'check':
        problems = check(rooms)
        for problem in problems:
            print(problem)
        if not problems:
            print('%d rooms, every include allowed, no circle' % len(rooms))
        return 1 if problems else 0
    if command == 'picture':
        sys.stdout.write(picture(rooms))
        return 0
    if command == 'docs':
        shown = docs_picture()
        if shown == picture(rooms):
            print('docs/development.md carries the picture of the rooms')
            return 0
        print('docs/development.md does not carry the picture that tools/rooms/rooms.py picture prints'
              ' (between "%s" and "%s"); it should read:\n%s' % (PICTURE_BEGIN, PICTURE_END, picture(rooms)))
        return 1
    print(__doc__)
    return 2


if __name__ == '__main__':
    sys.exit(main(sys.argv))
