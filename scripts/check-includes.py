#!/usr/bin/env python3
"""The layers and the include graph of the sources, checked from their #include lines.

    scripts/check-includes.py [SOURCE_DIR]

Fails (exit code 1, one line per finding) on
  - an include from a lower layer into a higher one, or sideways between two layers of the same
    height (the arrows point down only: app/ -> the widget folders -> component/ ...
    -> dispatcher/ and settingsform/model/ -> link/ -> base/);
  - an include cycle between files. A header and its source count as one file (a class), so a
    cycle is any group of classes that reach each other through their includes, whichever of
    the two files makes the include.
Headers in angle brackets and names that are no file of the sources (generated headers) are
left alone. Tests, benchmarks and fuzz targets may include any layer and are not checked.
"""

import os
import re
import sys

# Each folder's layer and its height. A folder may include its own files and those of lower
# layers; two layers of the same height may not include each other. The message box and the
# busy dialog are built apart from the pages (rrv_dialogs): every widget folder above the
# component library may show them.
LAYERS = [
    ('base', 'base', 0),
    ('translations', 'translations', 0),
    ('link', 'link', 1),
    ('dispatcher', 'dispatcher', 2),
    ('settingsform/model', 'model', 2),
    ('history', 'history', 3),
    ('tools/cli', 'tools/cli', 4),
    ('tools/cfg', 'tools/cfg', 4),
    ('tools/printer-sim', 'tools/printer-sim', 4),
    ('tools/pipe-stub', 'tools/pipe-stub', 4),
    ('component', 'component', 5),
    ('pages/tipwidget', 'dialogs', 6),
    ('pages/waittingdlg', 'dialogs', 6),
    ('pages/dialogresources', 'dialogs', 6),
    ('pages/dialoglook', 'dialogs', 6),
    ('settingsform', 'settingsform', 7),
    ('connection', 'connection', 7),
    ('pages', 'pages', 7),
    ('app', 'app', 8),
]

# ---------------------------------------------------------------------------------------------
# ALLOWED CYCLES: include cycles known and being taken apart elsewhere, each the set of classes
# (file names without suffix) it may join. None are left. A cycle passes only when all its
# classes lie in one entry; an entry that no cycle touches any more fails too, so that the list
# cannot outlive the cycles.
ALLOWED_CYCLES = []
# ---------------------------------------------------------------------------------------------

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.MULTILINE)
SUFFIXES = ('.h', '.cpp')


def layer_of(relative_stem):
    """The (name, height) of the longest folder or file prefix that holds the file."""
    best = None
    for prefix, name, height in LAYERS:
        if relative_stem == prefix or relative_stem.startswith(prefix + '/'):
            if best is None or len(prefix) > len(best[0]):
                best = (prefix, name, height)
    return None if best is None else (best[1], best[2])


def collect(root):
    """Every source file of a layer: relative stem -> list of paths."""
    classes = {}
    for prefix, _, _ in LAYERS:
        folder = os.path.join(root, prefix)
        if not os.path.isdir(folder):
            continue
        for name in sorted(os.listdir(folder)):
            path = os.path.join(folder, name)
            if not os.path.isfile(path) or not name.endswith(SUFFIXES):
                continue
            stem = os.path.relpath(os.path.splitext(path)[0], root).replace(os.sep, '/')
            classes.setdefault(stem, []).append(path)
    return classes


def strongly_connected(graph):
    """Tarjan's algorithm, without recursion: the groups of nodes that reach each other."""
    index = {}
    low = {}
    on_stack = set()
    stack = []
    groups = []
    counter = [0]
    for start in sorted(graph):
        if start in index:
            continue
        work = [(start, iter(sorted(graph[start])))]
        index[start] = low[start] = counter[0]
        counter[0] += 1
        stack.append(start)
        on_stack.add(start)
        while work:
            node, edges = work[-1]
            advanced = False
            for succ in edges:
                if succ not in index:
                    index[succ] = low[succ] = counter[0]
                    counter[0] += 1
                    stack.append(succ)
                    on_stack.add(succ)
                    work.append((succ, iter(sorted(graph[succ]))))
                    advanced = True
                    break
                if succ in on_stack:
                    low[node] = min(low[node], index[succ])
            if advanced:
                continue
            work.pop()
            if work:
                parent = work[-1][0]
                low[parent] = min(low[parent], low[node])
            if low[node] == index[node]:
                group = set()
                while True:
                    member = stack.pop()
                    on_stack.discard(member)
                    group.add(member)
                    if member == node:
                        break
                groups.append(group)
    return groups


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else
                           os.path.join(os.path.dirname(__file__), '..'))
    classes = collect(root)
    by_header = {}
    for stem in classes:
        by_header[os.path.basename(stem) + '.h'] = stem

    problems = []
    graph = {stem: set() for stem in classes}
    for stem, paths in sorted(classes.items()):
        own_layer, own_height = layer_of(stem)
        for path in paths:
            with open(path, encoding='utf-8', errors='replace') as source:
                text = source.read()
            for included in INCLUDE.findall(text):
                target = by_header.get(os.path.basename(included))
                if target is None or target == stem:
                    continue
                graph[stem].add(target)
                layer, height = layer_of(target)
                if layer == own_layer:
                    continue
                where = os.path.relpath(path, root)
                if height > own_height:
                    problems.append('%s includes %s: %s may not use the higher layer %s'
                                    % (where, included, own_layer, layer))
                elif height == own_height:
                    problems.append('%s includes %s: %s and %s stand side by side'
                                    % (where, included, own_layer, layer))

    allowed = [set(cycle) for cycle in ALLOWED_CYCLES]
    seen_allowed = set()
    for group in strongly_connected(graph):
        if len(group) < 2:
            continue
        names = {os.path.basename(stem) for stem in group}
        matches = [i for i, cycle in enumerate(allowed) if names <= cycle]
        if matches:
            seen_allowed.add(matches[0])
            continue
        problems.append('include cycle: %s' % ' <-> '.join(sorted(names)))
    for i, cycle in enumerate(allowed):
        if i not in seen_allowed:
            problems.append('allowed cycle no longer found (take it off the list): %s'
                            % ', '.join(sorted(cycle)))

    for line in problems:
        print(line)
    if problems:
        return 1
    print('includes: %d classes in %d layers, no include upward or sideways, no cycle'
          % (len(classes), len({name for _, name, _ in LAYERS})))
    return 0


if __name__ == '__main__':
    sys.exit(main())
