#!/usr/bin/env python3
"""Adds or updates text keys in the three language tables of the bundle.

  scripts/lang_add.py FILE.json      entries {"key": {"cn": ..., "cntw": ..., "en": ...}, ...}
  scripts/lang_add.py KEY CN CNTW EN one entry

New keys go at the end of each table; existing keys keep their place and take
the new text. The tables are locked while they are rewritten, so several people
can add keys at once.
"""
import fcntl
import json
import os
import sys

DATA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "bundle", "src", "app", "data")
TABLES = {"cn": "Language_cn.json", "cntw": "Language_cntw.json", "en": "Language_en.json"}


def load(path):
    if not os.path.exists(path):
        return {}
    with open(path, encoding="utf-8") as f:
        return json.load(f)


def save(path, table):
    tmp = path + ".tmp"
    with open(tmp, "w", encoding="utf-8") as f:
        json.dump(table, f, ensure_ascii=False, indent=1)
        f.write("\n")
    os.replace(tmp, path)


def main(argv):
    if len(argv) == 2:
        with open(argv[1], encoding="utf-8") as f:
            entries = json.load(f)
    elif len(argv) == 5:
        entries = {argv[1]: {"cn": argv[2], "cntw": argv[3], "en": argv[4]}}
    else:
        print(__doc__)
        return 2
    for key, texts in entries.items():
        missing = [lang for lang in TABLES if lang not in texts]
        if missing:
            print(f"{key}: missing {', '.join(missing)}", file=sys.stderr)
            return 1
    os.makedirs(DATA, exist_ok=True)
    with open(os.path.join(DATA, ".lang.lock"), "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        for lang, name in TABLES.items():
            path = os.path.join(DATA, name)
            table = load(path)
            for key, texts in entries.items():
                table[key] = texts[lang]
            save(path, table)
    print(f"{len(entries)} keys written")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
