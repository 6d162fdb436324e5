#!/usr/bin/env python3
"""Checks that every tool the scripts and the tests call is there on a new machine.

A tool passes when the Debian package that holds it is one that
scripts/install-deps.sh installs (named in its list, or pulled in by one of
those), or one that every Debian has (a minimal debootstrap root: the
packages of priority "required", the essential ones, and apt).

The tools are found in the shell scripts under scripts/ and .ci/ (every word
in a command's place, through command substitutions and past wrappers such as
exec, timeout and env), in the test code (absolute paths to programs, the
program given to exec, spawn and the process helpers, and the shell code run
through "sh -c"), and the tools that the called tools themselves run (below).

Usage: scripts/check-tools.py [--list]   (--list prints each tool and its package)
"""
import os
import re
import subprocess
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))

# Run by the tools the scripts call, not by the scripts themselves: the
# compilers and make behind cmake, the fuzz build's clang, and what cpack's
# Debian generator runs to find the package's run-time libraries.
CALLED_BY_TOOLS = {
    "cc": "cmake", "c++": "cmake", "make": "cmake", "ld": "cmake", "as": "cmake",
    "clang": "scripts/fuzz.sh (CC)", "clang++": "scripts/fuzz.sh (CXX)",
    "file": "cpack -G DEB", "dpkg-shlibdeps": "cpack -G DEB",
}

RESERVED = {"if", "then", "else", "elif", "fi", "do", "done", "while", "until", "for", "in", "case", "esac",
            "{", "}", "!", "[[", "]]", "function", "time", "select"}
# Words that run the command after them; the number is how many arguments
# they take before it (None: options up to the first word that is no option).
WRAPPERS = {"exec": None, "command": None, "env": None, "nohup": 0, "timeout": 1, "xargs": None,
            "setpriv": None, "unshare": None, "prlimit": None, "runuser": "--", "sudo": None, "then": 0,
            "do": 0, "else": 0, "elif": 0, "if": 0, "while": 0, "until": 0, "!": 0, "time": 0, "{": 0}
ASSIGNMENT = re.compile(r"^[A-Za-z_][A-Za-z0-9_]*(\[[^]]*\])?\+?=")
PLAIN_VARIABLE = re.compile(r"^\$(\{[A-Za-z_][A-Za-z0-9_]*\}|[A-Za-z_][A-Za-z0-9_]*)$")
FUNCTION = re.compile(r"^\s*(?:function\s+)?([A-Za-z_][\w-]*)\s*\(\)", re.M)


class ShellWords:
    """Splits shell code into simple commands (lists of words), looking into
    command substitutions and skipping comments, quotes and here-documents."""

    def __init__(self, text):
        self.s, self.i, self.commands, self.heredocs = text, 0, [], []

    def peek(self, k=0):
        return self.s[self.i + k] if self.i + k < len(self.s) else ""

    def parse(self, stop=None):
        words, word, in_word, target = [], "", False, False

        def end_word():
            nonlocal word, in_word, target
            if in_word:
                if target:
                    target = False
                else:
                    words.append(word)
            word, in_word = "", False

        def end_command():
            end_word()
            if words:
                self.commands.append(list(words))
            words.clear()

        while self.i < len(self.s):
            c = self.peek()
            if stop and c == stop:
                self.i += 1
                break
            if c == "\\":
                if self.peek(1) != "\n":
                    word += self.peek(1)
                    in_word = True
                self.i += 2
            elif c == "'":
                end = self.s.find("'", self.i + 1)
                word += self.s[self.i + 1:end if end >= 0 else len(self.s)]
                in_word = True
                self.i = (end if end >= 0 else len(self.s)) + 1
            elif c == '"':
                word += self.double_quoted()
                in_word = True
            elif c == "$":
                word += self.dollar()
                in_word = True
            elif c == "`":
                self.i += 1
                self.parse("`")
                word += "$(...)"
                in_word = True
            elif c == "#" and not in_word:
                while self.i < len(self.s) and self.peek() != "\n":
                    self.i += 1
            elif c in " \t":
                end_word()
                self.i += 1
            elif c == "\n":
                end_command()
                self.i += 1
                self.skip_heredocs()
            elif c == "(" and self.peek(1) == ")" and in_word:
                word, in_word = "", False
                self.i += 2
            elif c == "(" and in_word and word.endswith("="):
                self.array()
                word += "(...)"
            elif c == "(" and self.peek(1) == "(" and not in_word:
                self.arithmetic()
            elif c in ";&|()":
                end_command()
                self.i += 1
                if c in "&|;" and self.peek() == c:
                    self.i += 1
            elif c in "<>" and self.peek(1) == "(" and not in_word:
                # A process substitution: its commands run too.
                self.i += 2
                self.parse(")")
                word += "$(...)"
                in_word = True
            elif c in "<>":
                if in_word and word.isdigit():
                    word, in_word = "", False
                end_word()
                target = self.redirection()
            else:
                word += c
                in_word = True
                self.i += 1
        end_command()

    def double_quoted(self):
        self.i += 1
        out = ""
        while self.i < len(self.s) and self.peek() != '"':
            c = self.peek()
            if c == "\\":
                out += self.peek(1)
                self.i += 2
            elif c == "$":
                out += self.dollar()
            elif c == "`":
                self.i += 1
                self.parse("`")
                out += "$(...)"
            else:
                out += c
                self.i += 1
        self.i += 1
        return out

    def dollar(self):
        start = self.i
        if self.s.startswith("$((", self.i):
            self.i += 1
            self.arithmetic()
            return self.s[start:self.i]
        if self.s.startswith("$(", self.i):
            self.i += 2
            self.parse(")")
            return "$(...)"
        if self.s.startswith("${", self.i):
            depth = 0
            while self.i < len(self.s):
                depth += {"{": 1, "}": -1}.get(self.peek(), 0)
                self.i += 1
                if depth == 0:
                    break
            return self.s[start:self.i]
        self.i += 1
        while self.i < len(self.s) and (self.peek().isalnum() or self.peek() == "_"):
            self.i += 1
        if self.i == start + 1 and self.peek():
            self.i += 1
        return self.s[start:self.i]

    def redirection(self):
        op = ""
        while self.peek() in ("<", ">", "&"):
            op += self.peek()
            self.i += 1
        if op in ("<<", "<<-"):
            while self.peek() in " \t":
                self.i += 1
            m = re.match(r"""['"]?([A-Za-z_][A-Za-z0-9_]*)['"]?""", self.s[self.i:])
            if m:
                self.heredocs.append((m.group(1), op == "<<-"))
                self.i += m.end()
            return False
        return True

    def array(self):
        """An array's words, which are no commands."""
        self.i += 1
        kept = len(self.commands)
        self.parse(")")
        del self.commands[kept:]

    def arithmetic(self):
        depth = 0
        while self.i < len(self.s):
            depth += {"(": 1, ")": -1}.get(self.peek(), 0)
            self.i += 1
            if depth == 0:
                break

    def skip_heredocs(self):
        for delimiter, tabs in self.heredocs:
            while self.i < len(self.s):
                end = self.s.find("\n", self.i)
                end = len(self.s) if end < 0 else end
                line = self.s[self.i:end]
                self.i = end + 1
                if (line.lstrip("\t") if tabs else line) == delimiter:
                    break
        self.heredocs = []


def command_word(words):
    """The program a simple command runs, or None (a builtin's, a function's,
    or a variable's program are sorted out later)."""
    k = 0
    while k < len(words):
        w = words[k]
        if ASSIGNMENT.match(w) or PLAIN_VARIABLE.match(w):
            k += 1
        elif w in WRAPPERS:
            rule = WRAPPERS[w]
            k += 1
            if w in ("command",) and k < len(words) and words[k] == "-v":
                return words[k + 1] if k + 1 < len(words) else None
            if rule == "--":
                while k < len(words) and words[k] != "--":
                    k += 1
                k += 1
            elif rule is None:
                while k < len(words) and (words[k].startswith("-") or ASSIGNMENT.match(words[k])):
                    k += 1
            else:
                k += rule
        elif w in RESERVED:
            if w in ("for", "select", "case"):
                return None
            k += 1
        else:
            return w
    return None


def shell_tools(text):
    parser = ShellWords(text)
    parser.parse()
    for words in parser.commands:
        word = command_word(words)
        if word and "$" not in word:
            yield word


def cpp_tools(text):
    for m in re.finditer(r'"((?:/usr)?/s?bin/[A-Za-z0-9_.+-]+)"', text):
        yield m.group(1)
    for m in re.finditer(r'(?:execl?v?p?e?|posix_spawnp?|Run|Start)\(\{?"([a-z][A-Za-z0-9_.+-]*)"', text):
        yield m.group(1)
    # Shell code run through "sh -c" (another program's "-c" is no shell): a
    # literal after "-c", or the constant named there.
    literal = r'R"\((.*?)\)"|"((?:[^"\\]|\\.)*)"'
    shell = r'"(?:/usr)?(?:/bin/)?(?:ba)?sh",\s*\{?'
    for m in re.finditer(shell + r'"-c",\s*(?:' + literal + r'|([A-Za-z_]\w*))', text, re.S):
        code = m.group(1) or m.group(2)
        if m.group(3):
            d = re.search(r'\b' + m.group(3) + r'\s*=\s*(?:' + literal + ')', text, re.S)
            code = d and (d.group(1) or d.group(2))
        if code:
            yield from shell_tools(code.replace('\\"', '"'))


def builtins():
    out = subprocess.run(["bash", "-c", "compgen -b; compgen -k"], capture_output=True, text=True).stdout
    return set(out.split()) | {"[", "[["}


def own_program(word):
    """A program of the suite or a script of the project, called by its path."""
    return "/" in word and not word.startswith("/")


def used_tools():
    """{tool: first place it is used}"""
    found = {}
    sources = []
    functions = set()
    for folder in ("scripts", ".ci"):
        for name in sorted(os.listdir(os.path.join(ROOT, folder))):
            path = os.path.join(folder, name)
            with open(os.path.join(ROOT, path), encoding="utf-8") as f:
                head = f.readline()
                body = head + f.read()
            if name.endswith(".sh") or "sh" in head and head.startswith("#!"):
                sources.append((path, shell_tools(body)))
                functions |= set(FUNCTION.findall(body))
    for dirpath, _, names in sorted(os.walk(os.path.join(ROOT, "tests"))):
        for name in sorted(names):
            if name.endswith((".cpp", ".h")):
                path = os.path.relpath(os.path.join(dirpath, name), ROOT)
                with open(os.path.join(ROOT, path), encoding="utf-8") as f:
                    sources.append((path, cpp_tools(f.read())))
    skip = builtins() | functions
    for path, tools in sources:
        for tool in tools:
            if tool not in skip and not own_program(tool):
                found.setdefault(tool, path)
    for tool, place in CALLED_BY_TOOLS.items():
        found.setdefault(tool, place)
    return found


class Packages:
    """What dpkg knows of the installed packages: who holds which file, and
    each package's priority, essential flag and dependencies."""

    def __init__(self):
        self.owner = {}
        info = "/var/lib/dpkg/info"
        for name in os.listdir(info):
            if name.endswith(".list"):
                package = name[:-5].split(":")[0]
                with open(os.path.join(info, name), encoding="utf-8", errors="replace") as f:
                    for line in f:
                        self.owner.setdefault(line.rstrip("\n"), package)
        out = subprocess.run(["dpkg-query", "-W", "-f", "${Package}\t${Priority}\t${Essential}\t${Depends}, "
                              "${Pre-Depends}\n"], capture_output=True, text=True, check=True).stdout
        self.fields = {}
        for line in out.splitlines():
            package, priority, essential, deps = line.split("\t")
            names = [re.sub(r"\(.*?\)|:\w+", "", alt).strip() for alt in re.split(r"[,|]", deps)]
            self.fields[package] = (priority, essential, [n for n in names if n])

    def of(self, program):
        """The package that holds the program file, following links and the
        merged /usr (where /bin/x and /usr/bin/x are one file)."""
        candidates = [program, os.path.realpath(program)]
        for p in list(candidates):
            candidates.append(p[4:] if p.startswith("/usr/") else "/usr" + p)
        return next((self.owner[p] for p in candidates if p in self.owner), None)

    def with_dependencies(self, named):
        seen, todo = set(), list(named)
        while todo:
            p = todo.pop()
            if p not in seen:
                seen.add(p)
                todo += self.fields.get(p, ("", "", []))[2]
        return seen

    def in_minimal_debian(self, package):
        priority, essential, _ = self.fields.get(package, ("", "", []))
        return package == "apt" or priority == "required" or essential == "yes"


def find_program(tool, packages):
    """The tool's file: the first one on the path that a package holds (a
    program of its own name in /usr/local or a home folder does not count),
    else the first one there is."""
    if tool.startswith("/"):
        return tool if os.path.exists(tool) else None
    found = [os.path.join(d, tool) for d in os.environ.get("PATH", "").split(os.pathsep)]
    found = [p for p in found if os.path.isfile(p) and os.access(p, os.X_OK)]
    owned = [p for p in found if packages.of(p)]
    return (owned or found or [None])[0]


def main():
    listing = "--list" in sys.argv[1:]
    packages = Packages()
    named = subprocess.run([os.path.join(ROOT, "scripts/install-deps.sh"), "--list"], capture_output=True,
                           text=True, check=True).stdout.split()
    installed = packages.with_dependencies(named)
    failures = []
    for tool, place in sorted(used_tools().items()):
        program = find_program(tool, packages)
        if not program:
            failures.append(f"{tool} (used by {place}) is not installed")
            continue
        package = packages.of(program)
        if package in named:
            how = "install-deps.sh"
        elif package and packages.in_minimal_debian(package):
            how = "minimal Debian"
        elif package in installed:
            how = "install-deps.sh (a dependency)"
        else:
            failures.append(f"{tool} (used by {place}) comes from {package or 'no package'}, which install-deps.sh "
                            "does not install and a minimal Debian does not have")
            continue
        if listing:
            print(f"{tool:18} {package:24} {how:34} {place}")
    for f in failures:
        print(f"check-tools: {f}", file=sys.stderr)
    if failures:
        print("check-tools: add the packages to scripts/install-deps.sh", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
