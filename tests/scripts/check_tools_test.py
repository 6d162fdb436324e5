"""The tool check finds the programs shell code and test code run, and only those."""
import importlib.util
import os
import sys
import unittest

ROOT = os.environ.get("KVT_TEST_SOURCE_DIR", os.path.join(os.path.dirname(__file__), "..", ".."))
spec = importlib.util.spec_from_file_location("check_tools", os.path.join(ROOT, "scripts", "check-tools.py"))
check_tools = importlib.util.module_from_spec(spec)
spec.loader.exec_module(check_tools)


class ShellTools(unittest.TestCase):
    CASES = [
        ("a pipe and a list", "grep -c x f | sort && wc -l; cut -f1 &", ["grep", "sort", "wc", "cut"]),
        ("assignments and wrappers", "LANG=C exec env -i X=1 timeout 60 nohup iconv -f a",
         ["iconv"]),
        ("runuser runs what follows --", "runuser -u kvt -- mkcalldb x", ["mkcalldb"]),
        ("command -v names its tool", "command -v strace >/dev/null", ["strace"]),
        ("a variable before the program", "$SUDO apt-get update", ["apt-get"]),
        ("substitutions, also in quotes", 'x="$(cd "$(dirname "$0")" && pwd)/bin"; y=`uname`',
         ["cd", "dirname", "pwd", "uname"]),
        ("redirection targets and fds", "exec 3<\"$f\"; cat a 2>&1 >out; read -r p <&3", ["cat", "read"]),
        ("comments, quotes and $#", "# rm all\n[ ${#a[@]} -gt 0 ] && echo '# not; ls' # mv", ["[", "echo"]),
        ("here-documents are no shell", "python3 - <<'PY'\nimport os\nls -l\nPY\nhead -n 1 f",
         ["python3", "head"]),
        ("arrays and arithmetic", "p=(\n  # a (note)\n  gcc make\n)\nfor ((i = 0; i < 2; ++i)); do seq 2; done",
         ["seq"]),
        ("continued lines and keywords", "if ! cmp a \\\n  b; then\n  diff a b\nfi\nwhile true; do :; done",
         ["cmp", "diff", "true", ":"]),
        ("process substitutions run their commands", "read -r a b < <(f import x); diff <(sort a) b",
         ["read", "f", "diff", "sort"]),
        ("for and function bodies", "f() {\n  tr -d x\n}\nfor x in ls cat; do f; done", ["tr", "f"]),
    ]

    def test_cases(self):
        for name, code, tools in self.CASES:
            with self.subTest(name):
                self.assertCountEqual(check_tools.shell_tools(code), tools)


class CppTools(unittest.TestCase):
    def test_paths_spawned_programs_and_shell_code(self):
        code = r'''
          Run("/usr/bin/strace", {"-f"});  execlp("sleep", "sleep", "30", nullptr);
          Run({"tmux", "-V"}, nullptr);  {"send-keys", "-t"};  Regex(R"(: (\d+) calls)");
          constexpr const char* kScript = R"(mount -t tmpfs x "$1" && cp -p a b)";
          Run("/bin/sh", {"-c", kScript, "sh"});  Run("/bin/sh", {"-c", "umask 2 && exec \"$@\""});
          EXPECT("needs root and setpriv");  Run("/usr/bin/python3", {"-c", "import json"});
          Run({"python3", "-c", "import json,sys; json.load(open(sys.argv[1]))"});
        '''
        self.assertCountEqual(check_tools.cpp_tools(code),
                              ["/usr/bin/strace", "/bin/sh", "/bin/sh", "/usr/bin/python3", "sleep", "tmux",
                               "python3", "mount", "cp", "umask"])


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
