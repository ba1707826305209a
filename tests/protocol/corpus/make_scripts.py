# make_scripts.py: writes the corpus scripts, a walk through every game with a varied mix of commands.
import random, os, sys
out = sys.argv[1]
os.makedirs(out, exist_ok=True)
KEYS = ["Z", "X", "C"]
def game_script(n, rng):
    lines = ["# game %d" % n]
    lines += ["key C"] * n
    lines.append("key X")
    for _ in range(rng.randint(250, 450)):
        r = rng.random()
        if r < 0.35: lines.append("tick")
        elif r < 0.45: lines.append("tick %d" % rng.randint(2, 15))
        elif r < 0.70: lines.append("key " + rng.choice(KEYS))
        elif r < 0.75: lines.append("hold %s %d" % (rng.choice(KEYS), rng.randint(1, 4)))
        elif r < 0.80: lines.append("%s %s" % (rng.choice(["down", "up", "press"]), rng.choice(KEYS + ["z", "x", "c"])))
        elif r < 0.85: lines.append(rng.choice(["yes", "no"]))
        elif r < 0.88: lines.append("wait %d" % rng.randint(50, 3000))
        elif r < 0.91: lines.append("rand " + " ".join("%.4f" % rng.random() for _ in range(rng.randint(1, 4))))
        elif r < 0.93: lines.append("state")
        elif r < 0.94: lines.append("key ENTER")
        else: lines.append("tick 3")
    lines.append("wait 70000")
    for _ in range(30):
        lines.append(rng.choice(["yes", "no", "key X", "tick", "wait 2000"]))
    lines.append("state")
    # once more, broken off by the close box
    lines += ["key X", "tick 25", "key Z", "tick 5", "close", "state"]
    lines += ["key C", "key X", "close", "yes", "state"]
    return lines
for n in range(1, 34):
    rng = random.Random(1000 + n)
    with open(os.path.join(out, "game%02d.txt" % n), "w") as f:
        f.write("\n".join(game_script(n, rng)) + "\n")
rng = random.Random(7)
tour = ["# every game in one run, then quit and save"]
for n in range(1, 34):
    tour += ["key C", "key X", "tick 20"]
    for _ in range(40):
        tour.append(rng.choice(["key Z", "key X", "key C", "tick", "tick 4", "yes", "no"]))
    tour += ["wait 70000"] + [rng.choice(["yes", "no", "key X", "wait 3000"]) for _ in range(25)]
    tour.append("state")
tour += ["close", "yes"]
with open(os.path.join(out, "tour.txt"), "w") as f:
    f.write("\n".join(tour) + "\n")
