#pragma once
// Reads and writes keyed settings.
#include "game/data/BaseService.h"
#include "game/data/Records.h"

namespace game {

class ValueLabelService : public BaseService<ValueLabel> {
 public:
  using BaseService::BaseService;

  // Keyed: when a row with model.Key exists (the first in storage order), only its Value is
  // replaced by model.Value and its Id is returned; otherwise model is inserted (it gets the
  // new Id) and 1 is returned. 0 when the write failed.
  int Create(ValueLabel& model) override;
  // Live sequence: only rows of model.Key when it is not None, only rows whose Value equals
  // model.Value when that is not empty.
  engine::db::RecordSequence<ValueLabel> List(const ValueLabel& model) override;
  std::optional<ValueLabel> Get(int Id) override;
  // The first row in storage order with that key, or none.
  std::optional<ValueLabel> GetWithKey(EnumKeyValueLabel key);
  int Delete(int Id) override;
  int Update(const ValueLabel& model) override;

 protected:
  const char* ServiceName() const override { return "ValueLabelService"; }
};

}  // namespace game
