#!/usr/bin/env python3
"""Plants small faults in the game's own sources, one at a time, and runs the
release build's tests on each: a fault no test fails on is a survivor.

    python3 bench/plantFaults.py [--group G] [--count N] [--workers W] [--only ID,ID...]
                                 [--survivors-of RESULTS] [--list] [--out DIR]

The folders are in two groups (GROUPS below): the console's game, and what
the desktop and the page add beyond it; N faults are planted in each group
asked for (every group unless --group names one), and the share caught is
told for each. Fault numbers are those --list prints for the same --group
and --count.

The faults are made from the sources as they stand: a comparison turned
(< and <=, > and >=, == and !=), an integer constant moved by one (up, or
down when it is not 0), a statement dropped (an expression statement made
empty). Every candidate has a key of its file, its line's text and its place
on the line, so the same sources give the same list every run; of each kind
a third of N is taken, the first in the order of their keys' hashes, and so is the
nearest-column search of cursor/navigation.cpp never reaching the rightmost
column, the one fault a hand-run trial left standing.

Each worker has a copy of the tree and a release build of its own under
DIR (default build/faults). For each fault it writes the fault into its copy,
builds incrementally and runs CTest, the quick tests first, then the soak and
the same-game replays, then the real-window and idle tests, stopping at the
first failure. A fault that does not build is set aside; a fault in a .cpp
whose object code, debug information aside, is the unchanged one's is
recorded as the same code without running a test. Results go to
DIR/results.jsonl and the survivors, with their lines, to DIR/survivors.txt.

The browser's tests are not run: the web build is not built here, and the
release suite has none of them; so the page's own sources (page/, the
JavaScript) are not planted in. Exits 1 if the unchanged tree fails its
tests, else 0.
"""
import argparse
import concurrent.futures
import hashlib
import json
import os
import re
import shutil
import subprocess
import sys
import threading
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
# The folders planted, in two groups counted apart: the console's game, and
# what the desktop and the page add beyond it.
GROUPS = {
    'console': ['shell', 'rules', 'input', 'cursor', 'render'],
    'beyond': ['session', 'controls', 'desktop', 'desktopWindow', 'words', 'solver'],
}
FOLDERS = [folder for group in GROUPS.values() for folder in group]
# Sources the desktop build does not compile (main is the program's own;
# the console's null host, host/console.cpp, and the page's host, page/, are
# not planted in), by name; their faults could not change a test's outcome.
NOT_IN_THE_DESKTOP_BUILD = ('main.cpp',)

# The fault the issue of a hand-run trial found no test for.
KNOWN = [('cursor/navigation.cpp', 'if (column + d <= 6 && table.columnCount[column + d] > 0) {', '<=', '<')]

# Stages of CTest, each a regular expression over test names ('' is all
# left); the quick ones first so that most faults are caught in seconds.
SLOW = r'^Seeds/Soak\.|^Corpus/|^Seeds/WholeGame'
TIMED = r'^RealWindow\.|^PointerWindow\.|^CommandsWindow\.|^IdleWindow\.|^DisplayLoss|^IdleProcessTest\.|^IdleTest\.'
STAGES = [('quick', None, SLOW + '|' + TIMED), ('long', SLOW, None), ('timed', TIMED, None)]

TURN = {'<': '<=', '<=': '<', '>': '>=', '>=': '>', '==': '!=', '!=': '=='}
# a line opening with two names (a type and a name) declares something
DECLARATION = re.compile(r'^\s*(enum|struct|union)\b|^\s*[A-Za-z_][\w:]*\s+[*&]*[A-Za-z_(]')
NOT_DROPPED = re.compile(r'^\s*(return|case|default|goto|else|do|if|for|while|switch|typedef|using)\b')


def code_spans(text):
    """The parts of a source that are code: no comment, string, character
    literal or preprocessor line. Yields (start, end) offsets."""
    i, n, start = 0, len(text), 0
    at_line_start = True
    while i < n:
        c = text[i]
        if at_line_start and c == '#':
            if start < i:
                yield start, i
            while i < n and (text[i] != '\n' or text[i - 1] == '\\'):
                i += 1
            start = i
            continue
        if c == '\n':
            at_line_start = True
            i += 1
            continue
        if not c.isspace():
            at_line_start = False
        if text.startswith('//', i) or text.startswith('/*', i) or c in '"\'':
            if start < i:
                yield start, i
            if text.startswith('//', i):
                i = text.find('\n', i)
                i = n if i < 0 else i
            elif text.startswith('/*', i):
                i = text.find('*/', i + 2)
                i = n if i < 0 else i + 2
            else:
                j = i + 1
                while j < n and text[j] != c:
                    j += 2 if text[j] == '\\' else 1
                i = j + 1
            start = i
            continue
        i += 1
    if start < n:
        yield start, n


TOKEN = re.compile(r'0[xX][0-9a-fA-F]+[uUlL]*|\d+[uUlL]*(?![.\w])|[A-Za-z_]\w*|<<=|>>=|<<|>>|->|<=|>=|==|!=|\S')


def line_of(text, offset):
    start = text.rfind('\n', 0, offset) + 1
    end = text.find('\n', offset)
    return start, (len(text) if end < 0 else end)


def candidates_in(path):
    text = open(os.path.join(ROOT, path)).read()
    found = []
    seen = {}

    def add(offset, old, new, kind):
        ls, le = line_of(text, offset)
        line = text[ls:le].strip()
        # the n-th fault of this kind on a line of this text in this file
        base = (path, line, kind, old, new)
        seen[base] = seen.get(base, 0) + 1
        key = '%s|%s|%s|%s|%s|%d' % (path, line, kind, old, new, seen[base])
        found.append({'file': path, 'offset': offset, 'old': old, 'new': new, 'kind': kind,
                      'line': text.count('\n', 0, offset) + 1, 'text': line, 'key': key})

    previous = None
    for start, end in code_spans(text):
        for m in TOKEN.finditer(text, start, end):
            tok, at = m.group(0), m.start()
            if tok in TURN and previous != 'operator':
                add(at, tok, TURN[tok], 'comparison')
            elif tok[0].isdigit():
                digits = re.match(r'0[xX][0-9a-fA-F]+|\d+', tok).group(0)
                suffix = tok[len(digits):]
                value = int(digits, 16) if digits[:2].lower() == '0x' else int(digits)
                for moved in ([value + 1, value - 1] if value > 0 else [value + 1]):
                    spelled = ('0x%X' % moved) if digits[:2].lower() == '0x' else str(moved)
                    add(at, tok, spelled + suffix, 'constant')
            previous = tok
    # statements: a whole line that is one expression statement
    for m in re.finditer(r'^([ \t]*)(\S[^\n]*;)[ \t]*$', text, re.M):
        stmt = m.group(2)
        if DECLARATION.match(stmt) or NOT_DROPPED.match(stmt) or stmt.startswith(('//', '/*', '#', '}')):
            continue
        if stmt.count('(') != stmt.count(')') or stmt.count('"') % 2 or stmt.rstrip(';').strip() in ('', 'break'):
            continue
        if not any(s <= m.start(2) < e for s, e in code_spans(text)):
            continue
        # the line before must end a statement, a block or a header: not a
        # continued expression
        before = re.sub(r'//[^\n]*|/\*.*?\*/', '', text[:m.start()], flags=re.S).rstrip()
        if before and not (before.endswith((';', '{', '}', ')', ':')) or re.search(r'\belse$', before)):
            continue
        add(m.start(2), stmt, ';', 'statement')
    return found


def sources(folders):
    for folder in folders:
        for name in sorted(os.listdir(os.path.join(ROOT, folder))):
            if name.endswith(('.cpp', '.h')) and name not in NOT_IN_THE_DESKTOP_BUILD:
                yield '%s/%s' % (folder, name)


def all_candidates(groups):
    out = []
    for group in groups:
        for path in sources(GROUPS[group]):
            for c in candidates_in(path):
                c['group'] = group
                out.append(c)
    return out


def select(candidates, count):
    """Of each group, an equal share of each kind, the first in the order of
    their keys' hashes: a group's list does not depend on the others."""
    ranked = sorted(candidates, key=lambda c: hashlib.sha1(c['key'].encode()).hexdigest())
    kinds = ['comparison', 'constant', 'statement']
    chosen = []
    for group in GROUPS:
        for number, kind in enumerate(kinds):
            share = count // len(kinds) + (1 if number < count % len(kinds) else 0)
            chosen.extend([c for c in ranked if c['kind'] == kind and c['group'] == group][:share])
    for path, line, old, new in KNOWN:
        known = [c for c in candidates if c['file'] == path and c['text'] == line and
                 c['old'] == old and c['new'] == new]
        chosen.extend(c for c in known if c not in chosen)
    chosen.sort(key=lambda c: (c['file'], c['offset'], c['kind'], c['new']))
    for number, c in enumerate(chosen, 1):
        c['id'] = number
    return chosen


def run(cmd, cwd, timeout, log):
    with open(log, 'ab') as out:
        out.write(('\n$ %s\n' % ' '.join(cmd)).encode())
        out.flush()
        try:
            p = subprocess.run(cmd, cwd=cwd, stdout=out, stderr=subprocess.STDOUT, timeout=timeout,
                               start_new_session=True)
            return p.returncode
        except subprocess.TimeoutExpired:
            return None


def objects_of(build, source):
    """Every object compiled from a source: the game's library, the window
    library, a test program that compiles it itself."""
    found = []
    for where, _, names in os.walk(build):
        for name in names:
            path = os.path.join(where, name)
            if path.endswith('/' + source + '.o'):
                found.append(path)
    return sorted(found)


def stripped_object(build, source):
    digest = hashlib.sha1()
    for obj in objects_of(build, source):
        out = obj + '.stripped'
        subprocess.run(['objcopy', '--strip-debug', obj, out], check=True)
        digest.update(open(out, 'rb').read())
        os.remove(out)
    return digest.hexdigest()


class Worker:
    def __init__(self, out, number):
        self.dir = os.path.join(out, 'w%d' % number)
        self.src = os.path.join(self.dir, 'src')
        self.build = os.path.join(self.dir, 'build')
        self.log = os.path.join(self.dir, 'log.txt')
        self.objects = {}

    def prepare(self, jobs):
        if os.path.exists(self.src):
            shutil.rmtree(self.src)
        shutil.copytree(ROOT, self.src, symlinks=True,
                        ignore=shutil.ignore_patterns('build', '.git', 'node_modules'))
        # a build kept from an earlier run holds the object of the fault it
        # planted last, and the copy keeps the sources' older times: the
        # planted sources get the copy's time, so that they are built again
        for source in sources(FOLDERS):
            os.utime(os.path.join(self.src, source))
        os.makedirs(self.build, exist_ok=True)
        if run(['cmake', '-S', self.src, '-B', self.build, '-DKLONDIKE_TESTS=ON'], self.dir, 600, self.log) != 0:
            raise SystemExit('plantFaults: configure failed, see %s' % self.log)
        if run(['cmake', '--build', self.build, '-j', str(jobs)], self.dir, 1800, self.log) != 0:
            raise SystemExit('plantFaults: build failed, see %s' % self.log)
        for source in sources(FOLDERS):
            if source.endswith('.cpp'):
                self.objects[source] = stripped_object(self.build, source)

    def tests(self, timeout):
        """(stage, first failing test) or None when all pass."""
        deadline = time.time() + timeout
        for stage, include, exclude in STAGES:
            cmd = ['ctest', '--stop-on-failure', '--timeout', '60', '-j', '1', '--no-tests=ignore']
            if include:
                cmd += ['-R', include]
            if exclude:
                cmd += ['-E', exclude]
            left = deadline - time.time()
            if left <= 0:
                return stage, 'timeout'
            with open(self.log, 'ab') as out:
                out.write(('\n$ %s\n' % ' '.join(cmd)).encode())
            try:
                p = subprocess.run(cmd, cwd=self.build, capture_output=True, timeout=left,
                                   start_new_session=True)
            except subprocess.TimeoutExpired:
                return stage, 'timeout'
            text = p.stdout.decode(errors='replace')
            with open(self.log, 'ab') as out:
                out.write(p.stdout[-4000:])
            if p.returncode != 0:
                # "The following tests FAILED:" then "\t 51 - Name (Failed)"
                listed = text.split('The following tests FAILED:', 1)[-1]
                bad = re.search(r'^\s*\d+ - (.*) \([\w ]+\)\s*$', listed, re.M)
                return stage, (bad.group(1) if bad else 'ctest status %d' % p.returncode)
        return None

    def plant(self, fault, timeout):
        path = os.path.join(self.src, fault['file'])
        original = open(path).read()
        o, old = fault['offset'], fault['old']
        assert original[o:o + len(old)] == old, fault
        mutated = original[:o] + fault['new'] + original[o + len(old):]
        started = time.time()
        try:
            with open(path, 'w') as f:
                f.write(mutated)
            status = run(['cmake', '--build', self.build, '-j', '1'], self.dir, 600, self.log)
            if status != 0:
                return {'result': 'not built'}
            if fault['file'].endswith('.cpp') and stripped_object(self.build, fault['file']) == \
                    self.objects[fault['file']]:
                return {'result': 'same code'}
            seen = self.tests(timeout)
            if seen is None:
                return {'result': 'survived'}
            return {'result': 'caught', 'stage': seen[0], 'by': seen[1]}
        finally:
            with open(path, 'w') as f:
                f.write(original)
            fault['seconds'] = round(time.time() - started, 1)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n\n')[0])
    parser.add_argument('--count', type=int, default=300, help='faults a group (default 300)')
    parser.add_argument('--group', choices=sorted(GROUPS), action='append',
                        help='plant in this group only (may be given twice; default every group)')
    parser.add_argument('--workers', type=int, default=6, help='at most the cores to take (default 6)')
    parser.add_argument('--timeout', type=int, default=300, help='seconds of tests per fault')
    parser.add_argument('--only', help='fault numbers to run, comma-separated')
    parser.add_argument('--survivors-of', metavar='RESULTS',
                        help="run again the survivors of an earlier run's results.jsonl, found by their keys "
                             "(their numbers kept) in the sources as they are now")
    parser.add_argument('--list', action='store_true', help='print the faults and stop')
    parser.add_argument('--out', default=os.path.join(ROOT, 'build', 'faults'))
    args = parser.parse_args()
    args.out = os.path.abspath(args.out)

    groups = args.group or list(GROUPS)
    candidates = all_candidates(groups)
    faults = select(candidates, args.count)
    if args.list:
        for f in faults:
            print('%3d %s:%d %s: %s -> %s   | %s' % (f['id'], f['file'], f['line'], f['kind'], f['old'],
                                                  f['new'], f['text']))
        print('%d faults of %d candidates' % (len(faults), len(candidates)))
        return 0
    if args.only:
        wanted = {int(x) for x in args.only.split(',')}
        faults = [f for f in faults if f['id'] in wanted]
    if args.survivors_of:
        earlier = [json.loads(line) for line in open(args.survivors_of)]
        now = {c['key']: c for c in candidates}
        faults = []
        for old in earlier:
            if old['result'] != 'survived':
                continue
            if old['key'] not in now:
                raise SystemExit('plantFaults: fault %d (%s) is no longer in the sources' % (old['id'], old['key']))
            faults.append(dict(now[old['key']], id=old['id']))
    if args.survivors_of or args.only:
        print('plantFaults: the share caught below is of these faults only, not of a whole list')

    os.makedirs(args.out, exist_ok=True)
    workers = [Worker(args.out, n) for n in range(min(args.workers, max(1, len(faults))))]
    print('plantFaults: %d faults of %d candidates, %d workers; building their trees' %
          (len(faults), len(candidates), len(workers)), flush=True)
    for w in workers:
        w.prepare(max(1, args.workers))
    # the unchanged tree must pass, in every worker at once as the faults will
    with concurrent.futures.ThreadPoolExecutor(len(workers)) as pool:
        baseline = list(pool.map(lambda w: w.tests(args.timeout), workers))
    if any(baseline):
        print('plantFaults: the unchanged tree fails: %s' % baseline, file=sys.stderr)
        return 1
    print('plantFaults: the unchanged tree passes in every worker', flush=True)

    free = list(workers)
    lock = threading.Lock()
    results_path = os.path.join(args.out, 'results.jsonl')
    started = time.time()

    def one(fault):
        with lock:
            w = free.pop()
        try:
            fault.update(w.plant(fault, args.timeout))
        finally:
            with lock:
                free.append(w)
        with lock:
            with open(results_path, 'a') as out:
                out.write(json.dumps(fault) + '\n')
            print('%3d %-9s %s:%d %s -> %s %s' % (fault['id'], fault['result'], fault['file'], fault['line'],
                                                 fault['old'], fault['new'], fault.get('by', '')), flush=True)
        return fault

    open(results_path, 'w').close()
    with concurrent.futures.ThreadPoolExecutor(len(workers)) as pool:
        done = list(pool.map(one, faults))

    counts = {}
    for f in done:
        counts[f['result']] = counts.get(f['result'], 0) + 1
    survivors = [f for f in done if f['result'] == 'survived']
    with open(os.path.join(args.out, 'survivors.txt'), 'w') as out:
        for f in survivors:
            out.write('%3d %s:%d %s: %s -> %s   | %s\n' % (f['id'], f['file'], f['line'], f['kind'], f['old'],
                                                         f['new'], f['text']))
    print('\nplantFaults: %d faults in %.0f s: %s' % (len(done), time.time() - started,
                                                       ', '.join('%s %d' % kv for kv in sorted(counts.items()))))
    for group in GROUPS:
        mine = [f for f in done if f['group'] == group]
        caught = sum(1 for f in mine if f['result'] == 'caught')
        tested = caught + sum(1 for f in mine if f['result'] == 'survived')
        if tested:
            print('plantFaults: %s (%s): %d faults, caught %d of the %d that built and changed the code (%.0f %%)' %
                  (group, ', '.join(GROUPS[group]), len(mine), caught, tested, 100.0 * caught / tested))
    print('survivors (%s):' % os.path.join(args.out, 'survivors.txt'))
    for f in survivors:
        print('  %3d %s:%d %s -> %s   | %s' % (f['id'], f['file'], f['line'], f['old'], f['new'], f['text']))
    return 0


if __name__ == '__main__':
    sys.exit(main())
