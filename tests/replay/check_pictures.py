"""The README's pictures (docs/pictures) are what scripts/make_pictures.sh draws from
the committed run now: the script is run into WORK_DIR and every picture compared with
the committed one, byte for byte, so that a change to the game's frames cannot leave
them stale.

    check_pictures.py SOURCE_DIR WORK_DIR BRINTO_REPLAY [EMULATOR...]

A game with pictures of its own cannot replay the run: the check then skips (exit code
77), as the run's own checks do."""

import sys
from pathlib import Path

sys.dont_write_bytecode = True
sys.path.insert(0, str(Path(__file__).resolve().parent))
sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "e2e"))
from brinto_e2e import Failure  # noqa: E402
from played_run import replayed, skip_other_assets  # noqa: E402


def differences(committed, drawn):
    """Lines naming each picture missing on one side or differing in its bytes."""
    names = sorted({p.name for p in committed.glob("*.png")} |
                   {p.name for p in drawn.glob("*.png")})
    lines = []
    for name in names:
        mine, theirs = committed / name, drawn / name
        if not mine.exists():
            lines.append(f"{name}: drawn by the script, not committed")
        elif not theirs.exists():
            lines.append(f"{name}: committed, not drawn by the script")
        elif mine.read_bytes() != theirs.read_bytes():
            lines.append(f"{name}: differs from what the script draws now")
    return lines


def main():
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    source, work = Path(sys.argv[1]).resolve(), Path(sys.argv[2]).resolve()
    replay = [sys.argv[3], *sys.argv[4:]]
    work.mkdir(parents=True, exist_ok=True)
    for old in work.glob("*.png"):
        old.unlink()
    try:
        done = replayed(["bash", source / "scripts/make_pictures.sh", work, *replay],
                        "make_pictures.sh")
        skip_other_assets(done)
        if done.returncode != 0:
            raise Failure(f"make_pictures.sh ended with {done.returncode}: "
                          f"{done.stderr.strip()}")
        committed = source / "docs/pictures"
        lines = differences(committed, work)
        if lines:
            raise Failure("; ".join(lines) + f" (committed in {committed}, drawn in {work}; "
                          "bash scripts/make_pictures.sh writes them anew)")
        print(f"the pictures in {committed} are what the committed run draws")
    except Failure as failure:
        sys.exit(f"FAILED: {failure}")


if __name__ == "__main__":
    main()
