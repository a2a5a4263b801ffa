"""Coins, the result screen, the skin screens and the screen widgets of the play scene."""

from .common import *  # noqa: F401,F403


def canvas_children():
    """Screen objects added to the play scene's canvas, drawn above the base controls."""
    return []


def scene_objects():
    return []


def prefabs():
    return {}
