"""Controls shared by the play and battle screens: the round ones in the top corners and the
start prompt's backing."""

from .common import *  # noqa: F401,F403

INK = (0.15, 0.2, 0.35, 1)
# Behind a start prompt, so it reads on sand, snow or grass alike.
PROMPT_BACKING = (0.1, 0.14, 0.34, 0.65)


def corner_control(name, right, words, actions, extra=(), size=40):
    """A white round control in a top corner of the canvas."""
    return obj(name, components=[
        rect((1, 1), (170, 170), pivot=(1.2, 1.2)) if right else
        rect((0, 1), (170, 170), pivot=(-0.2, 1.2)),
        comp("Image", color=[1, 1, 1, 0.85], sprite="circle"),
        comp("Button", onClick=actions),
    ] + list(extra), children=[obj("Label", components=[
        comp("RectTransform", anchorMin=[0, 0], anchorMax=[1, 1], size=[0, 0]),
        label(words, size, INK)])])


def sound_switch():
    """Music and sound off and on, top left; the setting is the player's, kept in the store."""
    return corner_control("SoundToggle", False, "SOUND\nON",
                          [{"target": ".", "component": "SoundToggle", "op": "Toggle"}],
                          extra=[comp("SoundToggle", label="/Canvas/SoundToggle/Label")],
                          size=34)
