"""The play scene's screen: joystick, start prompt, hand, pop-ups and controls."""

import math

from .common import *  # noqa: F401,F403

from . import battle, meta
from .widgets import PROMPT_BACKING, corner_control, sound_switch


def canvas():
    full = comp("RectTransform", anchorMin=[0, 0], anchorMax=[1, 1], size=[0, 0])
    return obj("Canvas", components=[comp("Canvas")], children=[
        obj("Water", components=[
            full, comp("Image", color=[0.25, 0.55, 0.95, 0.43], raycastTarget=False)]),
        obj("FJ", components=[
            comp("RectTransform", anchorMin=[0, 0], anchorMax=[1, 1], size=[0, 0]),
            comp("FloatingJoystick", handleRange=160, handle="/Canvas/Handle")]),
        # The whole screen is the start control: the first touch anywhere presses it, and it
        # takes itself away once used. Later controls sit on top of it.
        obj("StartButton", components=[
            full,
            comp("Button", onClick=[{"target": ".", "component": "StartController",
                                     "op": "StartGame"}]),
            comp("StartController"),
        ], children=[obj("Prompt", components=[
            rect((0.5, 0.2), (760, 150)),
            comp("Image", color=list(PROMPT_BACKING), sprite="pill", raycastTarget=False),
        ], children=[obj("Label", components=[
            comp("RectTransform", anchorMin=[0, 0], anchorMax=[1, 1], size=[0, 0]),
            label("TAP TO START", 80, (1, 1, 1, 1))])])]),
        # The hand that shows how to play, low on the screen where a thumb rests: hidden until
        # the first release, then open while the finger is up and closed while it holds.
        obj("Handle", position=(540, 430, 0), components=[rect((0, 0), (10, 10))]),
        obj("HandOpen", position=(540, 430, 0), components=[
            rect((0, 0), (150, 150)),
            comp("Image", color=[1, 1, 1, 0.7], sprite="ring", raycastTarget=False)]),
        obj("HandClose", position=(540, 430, 0), components=[
            rect((0, 0), (120, 120)),
            comp("Image", color=[1, 1, 1, 0.6], sprite="circle", raycastTarget=False)]),
        obj("Hand", components=[
            comp("HandController", open="/Canvas/HandOpen", close="/Canvas/HandClose",
                 handle="/Canvas/Handle")]),
        obj("Perfect", components=[
            rect((0.5, 0.72), (760, 200)),
            label("PERFECT!", 120, (1, 0.85, 0.2, 1))]),
        corner_control("RestartButton", True, "RETRY", [
            {"target": "/SkinManager/Skin0", "component": "PlayerController", "op": "Restart"}]),
        # The sound switch, opposite the restart control.
        sound_switch(),
        # Air rushes out of the bubble each time the finger lets go.
        obj("PointerEvents", components=[comp("PointerEvents", onRelease=[
            {"target": "/SoundController", "component": "SoundController", "op": "Air"}])]),
    ] + meta.canvas_children() + battle.play_canvas_children() + [
        # The fail moment, over everything else on the screen.
        obj("FailFlash", components=[
            full, comp("Image", color=[0.9, 0.1, 0.15, 0], raycastTarget=False)]),
        obj("FailPop", components=[
            rect((0.5, 0.6), (900, 240)),
            label("OOPS!", 170, (1, 0.35, 0.3, 1))]),
        obj("FailMoment", components=[
            comp("FailMoment", pop="/Canvas/FailPop", flash="/Canvas/FailFlash")]),
    ])


