#!/usr/bin/env python3
"""tools/rooms/rooms.py on a small tree of its own: an include the table
does not allow, a header no room holds and a circle are each reported, and
a tree that keeps to its table is passed."""
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), '..', '..', 'tools', 'rooms'))
import rooms  # noqa: E402

TABLE = '''set(KLONDIKE_ROOMS
  # room | folders | may include
  "seam  | seam    | "
  "core  | core    | seam"
  "outer | outer   | +core seam"
)
'''


class RoomsTest(unittest.TestCase):
    def tree(self, files, table=TABLE):
        root = tempfile.mkdtemp()
        os.makedirs(os.path.join(root, 'cmake'))
        with open(os.path.join(root, 'cmake', 'rooms.cmake'), 'w') as f:
            f.write(table)
        for path, text in files.items():
            os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
            with open(os.path.join(root, path), 'w') as f:
                f.write(text)
        rooms.ROOT = root
        return rooms.read_table(os.path.join(root, 'cmake', 'rooms.cmake'))

    def test_aTreeThatKeepsToItsTableIsPassed(self):
        table = self.tree({'seam/seam.h': '', 'core/core.h': '#include "seam.h"\n',
                           'outer/outer.cpp': '#include "core.h"\n#include "seam.h"\n#include <stdio.h>\n'})
        self.assertEqual(table['outer'], (['outer'], ['core', 'seam']))
        self.assertEqual([], rooms.check(table))

    def test_eachFaultIsReported(self):
        cases = [
            ('an include the table does not allow',
             {'seam/seam.h': '', 'core/core.h': '', 'core/core.cpp': '#include "outer.h"\n', 'outer/outer.h': ''},
             'core/core.cpp: includes "outer.h" of room outer, which room core may not include'),
            ('a header no room holds',
             {'seam/seam.h': '', 'core/core.cpp': '#include "nowhere.h"\n'},
             'core/core.cpp: includes "nowhere.h", which no room holds'),
            ('a circle of includes',
             {'seam/seam.h': '#include "core.h"\n', 'core/core.h': '#include "seam.h"\n'},
             'a circle in the includes: seam -> core -> seam'),
        ]
        for what, files, expected in cases:
            with self.subTest(what):
                self.assertIn(expected, rooms.check(self.tree(files)))

    def test_aCircleInTheTableItselfIsReported(self):
        table = self.tree({}, TABLE.replace('"seam  | seam    | "', '"seam  | seam    | outer"'))
        self.assertIn('a circle in the table: seam -> outer -> core -> seam', rooms.check(table))

    def test_thePictureHasEveryRoomAndEveryAllowedInclude(self):
        picture = rooms.picture(self.tree({}))
        self.assertIn('  outer["outer<br/>outer/"]\n', picture)
        self.assertIn('  outer --> core\n  outer --> seam\n', picture)
        self.assertTrue(picture.startswith('```mermaid\ngraph TD\n'))


if __name__ == '__main__':
    unittest.main()
