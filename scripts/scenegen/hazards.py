"""Hazards and props: liquids, ice, snowballs, reactive props and vehicles."""

from .common import *  # noqa: F401,F403


class HazardPieces:
    """Course pieces for hazards; mixed into `Course`."""


def stages(stage):
    """The stages after the first twelve, built with `stage(n)`."""
    return []


def prefabs():
    """Resource objects placed by name, as {name: object}."""
    return {}
