# section.py RESULTS NAME FILE: puts the text of FILE (which begins with <!-- bench:NAME --> and ends
# with <!-- /bench:NAME -->) in place of that section of RESULTS (bench/RESULTS.md), or at its end.
import re
import sys

path, name, section = sys.argv[1], sys.argv[2], open(sys.argv[3]).read().rstrip("\n")
text = open(path).read()
pattern = re.compile(r"<!-- bench:%s -->.*?<!-- /bench:%s -->" % (re.escape(name), re.escape(name)), re.S)
if pattern.search(text):
    text = pattern.sub(lambda _: section, text)
else:
    text = text.rstrip("\n") + "\n\n" + section + "\n"
open(path, "w").write(text)
