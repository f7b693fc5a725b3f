#!/usr/bin/env python3
"""Sets the bubble budgets or the target scores of the level sources from
the runs of a balance report (gd_balance --runs runs.csv).

  tune.py budgets runs.csv   budget = the shots the autoplay player needed on
                             a share of its runs (more generous early, a
                             little easier at every stage start)
  tune.py targets runs.csv   target = the score the player beat on the share
                             of its won runs that should earn three stars
                             (falling as the levels advance)

Run gd_balance with generous budgets before `budgets`, and again before
`targets` (the bubbles left at the end add to the score).
"""
import csv
import math
import re
import sys
from collections import defaultdict
from pathlib import Path

LEVELS = Path(__file__).resolve().parents[2] / 'assets' / 'levels'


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


def budget_share(level):
    """Share of the player's runs the budget covers."""
    if level > 1000:
        return 0.85
    index = level - 1
    if index < 16:
        return 0.97
    stage_start = index % 8 == 0
    return 0.92 if stage_start else 0.88 - 0.04 * (index / 71)


def three_star_share(level):
    """Share of won runs that earn three stars."""
    if level > 1000:
        return 0.15
    index = level - 1
    share = 0.5 - 0.38 * index / 71
    return share + (0.08 if index % 8 == 0 else 0)


def rewrite(path, key, value):
    text = path.read_text()
    text = re.sub(rf'^{key} \d+', f'{key} {value}', text, count=1, flags=re.M)
    path.write_text(text)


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
            # Runs that cleared the field, whatever their score, show the shots needed.
            shots = [r['shots'] for r in rows if r['won'] or r['shots'] < r['budget']]
            extra = 2 if level <= 8 else 1
            rewrite(source(level), 'bubbles', max(8, quantile(shots, budget_share(level)) + extra))
        else:
            scores = [r['score'] for r in rows if r['won'] or r['shots'] < r['budget']]
            target = quantile(scores, 1 - three_star_share(level))
            rewrite(source(level), 'target', max(100, int(round(target / 10.0)) * 10))


if __name__ == '__main__':
    main()
