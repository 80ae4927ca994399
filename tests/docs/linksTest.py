#!/usr/bin/env python3
"""Every relative link of the README and of docs/*.md points at a file of
the tree, and a link to a heading (page.md#heading, #heading) at a heading
that page has, named as GitHub names its anchors.

  python3 tests/docs/linksTest.py SOURCE_DIR
"""
import glob
import os
import re
import sys

LINK = re.compile(r'\]\(([^)\s]+)\)')
HEADING = re.compile(r'^#{1,6}\s+(.*?)\s*#*\s*$')
FENCE = re.compile(r'^\s*(```|~~~)')


def prose(text):
    """The lines of a page outside its fenced code blocks."""
    inside = False
    for line in text.splitlines():
        if FENCE.match(line):
            inside = not inside
            continue
        if not inside:
            yield line


def anchors(path):
    """The anchors of a page's headings: lower case, punctuation but - and _
    dropped, spaces as -, a repeated one numbered from -1."""
    seen = {}
    found = set()
    with open(path, encoding='utf-8') as f:
        for line in prose(f.read()):
            heading = HEADING.match(line)
            if not heading:
                continue
            slug = re.sub(r'[^\w\- ]', '', heading.group(1).lower()).replace(' ', '-')
            count = seen.get(slug, 0)
            seen[slug] = count + 1
            found.add(slug if count == 0 else '%s-%d' % (slug, count))
    return found


def main(root):
    pages = [os.path.join(root, 'README.md')] + sorted(glob.glob(os.path.join(root, 'docs', '*.md')))
    faults = []
    links = 0
    for page in pages:
        with open(page, encoding='utf-8') as f:
            lines = list(prose(f.read()))
        for line in lines:
            for target in LINK.findall(line):
                if re.match(r'[a-z][a-z0-9+.-]*:', target):
                    continue  # an address, not a file of the tree
                links += 1
                path, _, anchor = target.partition('#')
                full = os.path.normpath(os.path.join(os.path.dirname(page), path)) if path else page
                where = os.path.relpath(page, root)
                if not os.path.exists(full):
                    faults.append('%s: %s: no such file' % (where, target))
                elif anchor and full.endswith('.md') and anchor not in anchors(full):
                    faults.append('%s: %s: no such heading' % (where, target))
    for fault in faults:
        print(fault)
    if links == 0:
        print('no link found: the pages were not read')
        return 1
    print('%d links in %d pages, %d broken' % (links, len(pages), len(faults)))
    return 1 if faults else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), '..', '..')))
