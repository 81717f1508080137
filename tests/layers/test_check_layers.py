"""The layer check finds an include from a higher layer however it is
written, and lets every include that runs downwards pass. Each case is one
file planted in a small tree of the five layers."""
import os
import subprocess
import sys
import tempfile
import unittest

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "check-layers.sh")

# The tree every case starts from: one header in each layer.
TREE = {
    "core/random.h": "#pragma once\n",
    "world/item.h": "#pragma once\n",
    "pilots/gene.h": "#pragma once\n",
    "cockpit/shipyard.h": "#pragma once\nenum { YARD_PANEL_W = 320 };\n",
    "shell/input.h": "#pragma once\n",
}

# (what, file planted, its text, the fault reported or None when it passes)
CASES = [
    ("downwards and within the layer", "world/a.cpp",
     '#include "core/random.h"\n#include "item.h"\n#include <vector>\n#include <allegro.h>\n', None),
    ("a quoted include from above", "world/a.cpp", '#include "cockpit/shipyard.h"\n',
     "world/a.cpp:1: world includes cockpit/shipyard.h, which is cockpit/shipyard.h in cockpit"),
    ("an angled include from above", "world/a.cpp", "#include <shell/input.h>\n",
     "world/a.cpp:1: world includes shell/input.h, which is shell/input.h in shell"),
    ("through ../, used only for an enum", "world/a.cpp",
     '#include "../cockpit/shipyard.h"\nstatic_assert(YARD_PANEL_W == 320, "");\n',
     "world/a.cpp:1: world includes ../cockpit/shipyard.h, which is cockpit/shipyard.h in cockpit"),
    ("through the layer's own folder", "world/a.cpp", '#include"world/../shell/input.h"\n',
     "world/a.cpp:1: world includes world/../shell/input.h, which is shell/input.h in shell"),
    ("include_next with spaces", "pilots/a.cpp", "  #  include_next   <cockpit/shipyard.h>\n",
     "pilots/a.cpp:1: pilots includes cockpit/shipyard.h"),
    ("the next layer up", "core/a.cpp", "\n#include \"world/item.h\"\n",
     "core/a.cpp:2: core includes world/item.h, which is world/item.h in world"),
    ("a name made by a macro", "world/a.cpp", '#define H "cockpit/shipyard.h"\n#include H\n',
     "world/a.cpp:2: world has an include whose name cannot be told: #include H"),
    ("a file of any ending", "world/a.inl", '#include "shell/input.h"\n',
     "world/a.inl:1: world includes shell/input.h"),
    ("the shell may include everything", "shell/a.cpp",
     '#include "cockpit/shipyard.h"\n#include <pilots/gene.h>\n', None),
]


def run_check(tree):
    return subprocess.run(["bash", CHECK, tree], capture_output=True, text=True, timeout=120)


def plant_tree(top, extra):
    for path, text in {**TREE, **extra}.items():
        full = os.path.join(top, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w") as f:
            f.write(text)


class CheckLayers(unittest.TestCase):
    def test_each_way_of_writing_an_include(self):
        for what, path, text, fault in CASES:
            with self.subTest(what), tempfile.TemporaryDirectory() as top:
                plant_tree(top, {path: text})
                result = run_check(top)
                if fault is None:
                    self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
                else:
                    self.assertEqual(result.returncode, 1, result.stdout)
                    self.assertIn(fault, result.stdout)
                    self.assertEqual(len(result.stdout.splitlines()), 1, result.stdout)

    def test_a_link_to_a_higher_layers_file(self):
        with tempfile.TemporaryDirectory() as top:
            plant_tree(top, {"world/a.cpp": '#include "world/alias.h"\n'})
            os.symlink("../cockpit/shipyard.h", os.path.join(top, "world", "alias.h"))
            result = run_check(top)
            self.assertEqual(result.returncode, 1, result.stdout)
            self.assertIn("world/alias.h: world holds a link to cockpit/shipyard.h in cockpit", result.stdout)
            self.assertIn("world/a.cpp:1: world includes world/alias.h, which is cockpit/shipyard.h", result.stdout)

    def test_the_games_own_tree_passes(self):
        result = subprocess.run(["bash", CHECK], capture_output=True, text=True, timeout=120)
        self.assertEqual(result.returncode, 0, result.stdout)


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0]])
