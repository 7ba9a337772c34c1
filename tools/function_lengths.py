#!/usr/bin/env python3
# The longest functions of C++ sources, longest first: a definition is a line
# ending in "{" whose text since the last ";", "{" or "}" holds a parameter
# list and is no control statement, lambda, class or initialiser; its length
# is the number of lines up to its matching "}". A rough count for review,
# not a parser.
# Usage: tools/function_lengths.py $(git ls-files 'log/*.cc' 'outputs/*.cc' 'app/*.cc')
import re, sys, pathlib
CONTROL = re.compile(r'^\s*(if|for|while|switch|else|do|catch|try|namespace|class|struct|enum|union)\b')
def functions(path):
    lines = pathlib.Path(path).read_text(errors='replace').split('\n')
    out = []
    for i, line in enumerate(lines):
        s = line.rstrip()
        if not s.endswith('{') or s.lstrip().startswith('//'):
            continue
        # gather the signature: this line and previous lines back to a blank or ; or } or {
        j = i; sig = s
        while j > 0 and not re.search(r'[;{}]\s*$', lines[j-1].rstrip()) and lines[j-1].strip() and not lines[j-1].strip().startswith(('//', '#')):
            j -= 1; sig = lines[j].rstrip() + ' ' + sig
        head = sig.strip()
        if CONTROL.match(head) or '=' in head.split('(')[0] or '[' in head.split('(')[0] or '(' not in head:
            continue
        if re.search(r'\]\s*\(.*\)\s*(mutable\s*)?(->\s*[\w:<>]+\s*)?\{$', head):  # lambda
            continue
        depth = 0
        for k in range(i, len(lines)):
            code = re.sub(r'"(\\.|[^"\\])*"|\'(\\.|[^\'\\])*\'|//.*', '', lines[k])
            depth += code.count('{') - code.count('}')
            if depth <= 0:
                break
        name = re.search(r'([\w:~]+)\s*\(', head)
        out.append((k - i + 1, f'{path}:{i+1}', name.group(1) if name else head[:40]))
    return out
allf = []
for p in sys.argv[1:]:
    allf += functions(p)
allf.sort(reverse=True)
for n, where, name in allf[:15]:
    print(n, name, where)
