"""Rivals on the stages: the roster, rival figures and knock-over figures."""

from .common import *  # noqa: F401,F403


class RivalPieces:
    """Course pieces for rivals; mixed into `Course`."""

    def finish_rivals(self):
        """Runs as the stage is built, after every piece is laid."""


def scene_objects(courses):
    return []


def prefabs():
    return {}
