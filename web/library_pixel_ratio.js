// The canvas's pixels per CSS pixel, for SDL's window and its DPI: the
// screen's density, but at most two. A phone at three draws 2.25 times the
// pixels of one at two for a sharper picture few players can tell apart,
// and the glow and sky are paid per pixel.
mergeInto(LibraryManager.library, {
  emscripten_get_device_pixel_ratio__sig: 'd',
  emscripten_get_device_pixel_ratio: function () {
    return Math.min(window.devicePixelRatio || 1, 2);
  },
});
