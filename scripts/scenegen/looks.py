"""Looks of the stages: materials, skies, generated terrain and scatter."""

from .common import *  # noqa: F401,F403


class LookPieces:
    """Course pieces for terrain and scatter; mixed into `Course`."""

    def finish_looks(self):
        """Runs as the stage is built, after every piece is laid."""


def scene_objects(courses):
    return []


def prefabs():
    return {}
