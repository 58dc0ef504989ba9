#pragma once
// The interface's colours, from the game's shared palette: panels with a dark outline, light
// text, highlights for what matters. Every screen takes them from here.
#include "engine/core/Math.h"

namespace content::ui {

constexpr engine::Color kInk = engine::Color::Hex(0x1a1c2c);        // outlines, the darkest backdrop
constexpr engine::Color kPanel = engine::Color::Hex(0x333c57);      // panel fill
constexpr engine::Color kButton = engine::Color::Hex(0x566c86);     // a plain button's fill
constexpr engine::Color kText = engine::Color::Hex(0xf4f4f4);       // text
constexpr engine::Color kHighlight = engine::Color::Hex(0xffcd75);  // titles, values, the focus
constexpr engine::Color kMuted = engine::Color::Hex(0x94b0c2);      // captions
constexpr engine::Color kLocked = engine::Color::Hex(0x29366f);     // locked level buttons

}  // namespace content::ui
