// Layer conventions of the engine's physics. Every GameObject sits on one
// of 32 layers (0-31); a layer mask is a bit set of layers, bit n for layer
// n. Ray casts take a mask and only see colliders whose object's layer is
// in it. Objects that must never stop a ray (a through-block, a beam
// segment, a spark) go on the IgnoreRaycast layer, which the default mask
// leaves out. Shapes that only take the player's taps (a carrier's ring or
// track, a carried through-block) go on the TapOnly layer: the default mask
// leaves it out too, so beams pass them, and the tap mask adds it back.
#pragma once

namespace engine {

inline constexpr int kDefaultLayer = 0;
inline constexpr int kIgnoreRaycastLayer = 2;
inline constexpr int kTapOnlyLayer = 3;
inline constexpr int kLayerCount = 32;

inline constexpr int kAllLayers = ~0;
// What a ray cast sees unless told otherwise: every layer but IgnoreRaycast
// and TapOnly.
inline constexpr int kDefaultRaycastLayers = ~((1 << kIgnoreRaycastLayer) | (1 << kTapOnlyLayer));
// What the player's taps see: the default layers and TapOnly.
inline constexpr int kTapRaycastLayers = kDefaultRaycastLayers | (1 << kTapOnlyLayer);

// The mask bit of a layer; 0 for a number that is not a layer.
constexpr int LayerBit(int layer) {
  return layer >= 0 && layer < kLayerCount ? static_cast<int>(1u << static_cast<unsigned>(layer)) : 0;
}

// Whether `mask` includes `layer`; false for a number that is not a layer.
constexpr bool LayerInMask(int layer, int mask) { return (LayerBit(layer) & mask) != 0; }

}  // namespace engine
