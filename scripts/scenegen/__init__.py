"""Generators of the shipped scene data; see scripts/gen-play-scene."""
