/*
 * Names the kinds of logic gate, each with a fixed number.
 */
#pragma once

namespace game {

enum class LogicGateType { Not = 0, And = 1, Or = 2, Xor = 3, Nand = 4, Nor = 5 };

}  // namespace game
