// The rectangle packer Dear ImGui's font atlas needs, compiled from its
// header so the editor links no prebuilt stb library; the TrueType
// rasteriser it also needs is the engine's own copy.
#define STB_RECT_PACK_IMPLEMENTATION
#include <stb_rect_pack.h>
