#!/usr/bin/env python3
"""Sets the bubble budgets or the target scores of the level sources from
the runs of a balance report (gd_balance --runs runs.csv).

  tune.py budgets runs.csv   moves each budget towards the share of runs the
                             autoplay player should clear: up when it ran out
                             too often, down when the budget never bound
  tune.py targets runs.csv   target = the score the player beat on the share
                             of its cleared runs that should earn three stars
                             (falling as the levels advance), kept low enough
                             that nearly every cleared run earns one star

Run gd_balance again after each step (the bubbles left at the end add to
the score, so targets come after budgets).
"""
import csv
import math
import re
import sys
from collections import defaultdict
from pathlib import Path

LEVELS = Path(__file__).resolve().parents[2] / 'assets' / 'levels'
ONE_STAR = 0.4  # share of the target that earns the first star
TIGHT_LEFT = 3


def source(level):
    if level > 1000:
        return LEVELS / 'monthly' / f'stage{level - 1000:02d}.txt'
    return LEVELS / 'normal' / f'level{level:02d}.txt'


def quantile(values, q):
    values = sorted(values)
    if not values:
        return 0
    at = min(len(values) - 1, max(0, math.ceil(q * len(values)) - 1))
    return values[at]


def clear_share(level):
    """Share of runs the player should clear within the budget."""
    if level > 1000:
        return 0.8
    index = level - 1
    if index < 16:
        return 0.95
    return 0.9 if index % 8 == 0 else 0.85 - 0.04 * index / 71


def three_star_share(level):
    """Share of cleared runs that earn three stars."""
    if level > 1000:
        return 0.15
    index = level - 1
    share = 0.5 - 0.38 * index / 71
    return share + (0.08 if index % 8 == 0 else 0)


def read(path, key):
    return int(re.search(rf'^{key} (\d+)', path.read_text(), flags=re.M).group(1))


def rewrite(path, key, value):
    text = path.read_text()
    text = re.sub(rf'^{key} \d+', f'{key} {value}', text, count=1, flags=re.M)
    path.write_text(text)


def tune_budget(level, rows):
    budget = read(source(level), 'bubbles')
    ran_out = sum(1 for r in rows if not r['cleared']) / len(rows)
    tight = sum(1 for r in rows if not r['cleared'] or r['shots'] >= r['budget'] - TIGHT_LEFT) / len(rows)
    allowed = 1 - clear_share(level)
    if ran_out > allowed:
        budget += 1 + math.ceil((ran_out - allowed) * 25)
    elif tight < 0.05:
        # The budget never binds: take it down to the cleared runs' longest.
        most = max(r['shots'] for r in rows if r['cleared'])
        budget = max(8, min(budget - 1, most + 1))
    return budget


def tune_target(level, rows):
    scores = [r['score'] for r in rows if r['cleared']]
    if not scores:
        return read(source(level), 'target')
    target = quantile(scores, 1 - three_star_share(level))
    target = min(target, quantile(scores, 0.08) / ONE_STAR)
    return max(100, int(round(target / 10.0)) * 10)


def main():
    if len(sys.argv) != 3 or sys.argv[1] not in ('budgets', 'targets'):
        sys.exit(__doc__)
    runs = defaultdict(list)
    with open(sys.argv[2]) as f:
        for row in csv.DictReader(f):
            if row['played'] == '1':
                runs[int(row['level'])].append({k: int(v) for k, v in row.items()})
    for level, rows in sorted(runs.items()):
        if sys.argv[1] == 'budgets':
            rewrite(source(level), 'bubbles', tune_budget(level, rows))
        else:
            rewrite(source(level), 'target', tune_target(level, rows))


if __name__ == '__main__':
    main()
