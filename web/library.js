// The page's own parts of the game's JavaScript library (linked with --js-library).
mergeInto(LibraryManager.library, {
  // SDL sizes the drawing buffer by this: at most two pixels a point, where a phone still keeps
  // its frame rate (a third pixel a point costs more than twice the shading and shows little).
  emscripten_get_device_pixel_ratio__sig: 'd',
  emscripten_get_device_pixel_ratio: function () {
    return Math.min(devicePixelRatio || 1, 2);
  },
  // SDL's audio asks for this one-shot resume on touchstart, which a browser refuses (a touch
  // counts as a gesture when it ends): the page resumes the sound itself (pre.js).
  $autoResumeAudioContext: function (ctx) {},
});
