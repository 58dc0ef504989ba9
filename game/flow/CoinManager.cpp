/*
 * Keeps the player's gold in step between the stored record, the static Coin and the text on
 * screen. Purchases and SetDB work from the record and write back through one clamping helper,
 * while SetEarnMemory raises Coin alone. The count-up is separate: CoinEffect arms it, the next
 * frame step starts it, and it changes nothing but the text.
 */
#include "game/flow/CoinManager.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <string>

#include "engine/db/Connection.h"
#include "game/data/GameManager.h"
#include "game/data/UserInfoService.h"

namespace game {

namespace {

// Clamps before narrowing, so 2147483650 becomes 2147483647 instead of turning negative.
int InRange(int64_t gold) { return static_cast<int>(std::clamp<int64_t>(gold, INT_MIN, INT_MAX)); }

}  // namespace

std::optional<int64_t> CoinManager::StoredGold() {
  std::optional<std::optional<UserInfo>> user = UserInfoService(&engine()).Read();
  // Either optional being empty gives no amount, so callers can tell unreadable gold from a
  // balance of 0.
  if (!user || !*user) return std::nullopt;
  return (*user)->Gold;
}

int CoinManager::StoreGold(int64_t gold) {
  int stored = InRange(gold);
  UserInfoService service(&engine());
  if (std::optional<UserInfo> user = service.Get(0)) {
    user->Gold = stored;
    service.Update(*user);
  }
  if (GameManager::UserInfo) GameManager::UserInfo->Gold = stored;
  return stored;
}

int CoinManager::GetDB() { return InRange(StoredGold().value_or(0)); }

bool CoinManager::SetDB(int earnCoin) {
  std::optional<int64_t> gold = StoredGold();
  if (!gold) return false;
  // The sum is made in 64 bits and clamped only when stored, so it cannot overflow on the way.
  Coin = StoreGold(*gold + earnCoin);
  return true;
}

bool CoinManager::SetEarnMemory(int earnCoin) {
  Coin = InRange(static_cast<int64_t>(Coin) + earnCoin);
  return true;
}

void CoinManager::WriteTexts() { Show(Coin); }

void CoinManager::Show(int64_t gold) {
  if (engine::UIText* text = CoinText.Get()) text->text = std::to_string(gold);
}

void CoinManager::CoinEffect(int lastCoin) {
  lastCoinSetAnimation = lastCoin;
  HasActiveCoinAnimation = true;
}

bool CoinManager::Buy(int cost) {
  // A negative price would pay the player for buying.
  if (cost < 0) return false;
  // The price is checked against the record and not Coin, which SetEarnMemory can raise without
  // storing anything.
  std::optional<int64_t> gold = StoredGold();
  if (!gold || *gold < cost) return false;
  Coin = StoreGold(*gold - cost);
  WriteTexts();
  return true;
}

void CoinManager::OnFirstFrame() {
  lastCoinSetAnimation = 0;
  HasActiveCoinAnimation = false;
  std::optional<int64_t> gold = StoredGold();
  if (!gold && GameManager::UserInfo) gold = GameManager::UserInfo->Gold;  // the amount last read
  if (!gold) {
    if (engine::UIText* text = CoinText.Get()) text->text = kUnknown;
    return;
  }
  Coin = InRange(*gold);
  Show(*gold);
}

void CoinManager::OnFrameStep() {
  if (!HasActiveCoinAnimation || lastCoinSetAnimation <= 0) return;
  int n = lastCoinSetAnimation;
  // Both fields are cleared before the routine starts, so one CoinEffect call gives one count-up.
  lastCoinSetAnimation = 0;
  HasActiveCoinAnimation = false;
  StartRoutine(CountUp(n));
}

engine::Routine CoinManager::CountUp(int n) {
  for (int i = 0; i < n; ++i) {
    co_await engine::Wait{0.01f};
    // Looked up after every wait, since the text may have gone while the routine was suspended.
    engine::UIText* text = CoinText.Get();
    if (!text) co_return;
    int64_t shown = 0;
    const std::string& s = text->text;
    auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), shown);
    // A text that is not a number (nothing the menu writes) gives way to the known gold.
    if (error != std::errc{} || end != s.data() + s.size()) {
      WriteTexts();
      co_return;
    }
    // Adds to whatever the text shows: from "100" with n = 3 it goes 101, 102, 103, one step per
    // wait.
    text->text = std::to_string(shown + 1);
  }
}

}  // namespace game
