"""The play scene: managers, the camera rig, the skins, the stages and the screen."""

import math

from .common import *  # noqa: F401,F403

from . import hazards, looks, meta, rivals
from .screens import canvas


def scene(courses):
    stage_objects = [c.build() for c in courses]
    # The rig sits on the figure's body (its offset is zero) and the cameras hang behind and
    # above it, so when the rig turns towards the way the figure rolls they swing round it.
    body_y = 0.97 + 0.02
    chaser = obj("Chaser", position=(0, body_y, 0), components=[
        comp("ChaserController", target="/SkinManager/Skin0/bod",
             bc="/SkinManager/Skin0/bod/Bubble"),
    ], children=[
        obj("MainCamera", tag="MainCamera", position=(0, 4.2, -7.5), rotation=(22, 0, 0),
            components=[comp("Camera", depth=1, fieldOfView=60, farClip=400)]),
        obj("ClearCam", active=False, position=(3.2, 1.6, 4.0), rotation=(14, 218, 0),
            components=[comp("Camera", depth=3, fieldOfView=55, farClip=400)]),
    ])
    n = len(stage_objects)
    objects = [
        obj("AnalyticsManager", components=[comp("AnalyticsManager"), comp("UserSegment")]),
        obj("AdsManager", components=[comp("AdsManager"), comp("StageInste"),
                                      comp("StageBanner"), comp("StageReward")]),
        # The cues' levels leave room for the music under them; the air goes out at every
        # release, so it stays soft.
        obj("SoundController", components=[
            comp("AudioSource", clip=c, volume=v) for c, v in
            (("crush", 0.7), ("splash", 0.7), ("burst", 0.8), ("paint", 0.7), ("air", 0.35),
             ("fire", 0.6))] + [comp("SoundController")]),
        # Kept across loads: the music runs on from stage to stage and the fail still sounds
        # while the stage reloads.
        obj("Music", components=[
            comp("DontDestroy3"),
            comp("RunSounds", music="/Music/Loop", start="/Music/Start", clear="/Music/Clear",
                 fail="/Music/Fail"),
        ], children=[
            obj(name, components=[comp("AudioSource", clip=clip, loop=name == "Loop",
                                       volume=volume)])
            for name, clip, volume in (("Loop", "music", 0.3), ("Start", "start", 0.6),
                                       ("Clear", "clear", 0.7), ("Fail", "fail", 0.7))
        ]),
        obj("Directional Light", position=(0, 20, 0), rotation=(50, -30, 0),
            components=[comp("Light", intensity=1.05, shadowStrength=0.42)]),
        obj("RenderSettings", components=[comp("RenderSettings", fog=True, fogStart=60,
                                               fogEnd=260)]),
        chaser,
        obj("SkinManager", components=[
            comp("SkinManager", skins=["/SkinManager/Skin%d" % i for i in range(10)],
                 cc="/Chaser"),
        ], children=[meta.skin(i) for i in range(10)]),
        obj("StageController", components=[
            comp("StageController",
                 Stages=["/Stages/Stage%d" % (i + 1) for i in range(n)],
                 StagesX=["/Stages/Stage%d" % (i + 1) for i in range(n)]),
        ]),
        obj("Stages", children=stage_objects),
        canvas(),
    ] + looks.scene_objects(courses) + meta.scene_objects() + rivals.scene_objects(courses) \
        + hazards.scene_objects(courses)
    return {
        # A figure's bubble never touches its own limbs, and the limbs pass through each
        # other: the joint limits keep the pose, and the solver has far fewer pairs.
        "physics": {"gravity": [0, -9.81, 0],
                    "ignore": [[PLAYER_BUBBLE_LAYER, PLAYER_LAYER], [PLAYER_LAYER, PLAYER_LAYER],
                               [RIVAL_LAYER, RIVAL_BUBBLE_LAYER], [RIVAL_LAYER, RIVAL_LAYER],
                               [JUNIOR_BUBBLE_LAYER, JUNIOR_LAYER],
                               [JUNIOR_LAYER, JUNIOR_LAYER],
                               [SNOW_WALL_LAYER, SNOW_WALL_LAYER]]},
        "objects": objects,
    }


