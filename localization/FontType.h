#pragma once

// The weight of a font that the text handler hands out.
enum class FontType { Normal = 0, Light = 1, Bold = 2 };
