"""The battle scene and the way into it from the play scene."""

from .common import *  # noqa: F401,F403


def play_canvas_children():
    """Screen objects the play scene's canvas gets for the entry to battle."""
    return []


def scenes():
    """Scenes of the battle mode, as {name: document}."""
    return {}


def prefabs():
    return {}
