/*
 * Stores settings by key, with Create acting as insert or update so that a key keeps a single row.
 * The lookup, the write and the commit share one connection, and a failed lookup or write rolls
 * back and returns 0.
 */
#include "game/data/ValueLabelService.h"

namespace game {

int ValueLabelService::Create(ValueLabel& model) {
  engine::db::Connection c = Connect("Create");
  // Look-up and write in one transaction, so no second row for the key can slip in between.
  if (!c || !c.Begin("keyed create")) return 0;
  auto existing = engine::db::SelectFirst(c, engine::db::Query<ValueLabel>().Where<&ValueLabel::Key>(model.Key));
  if (!existing) {
    c.Rollback();
    return 0;
  }
  int result;
  if (*existing) {
    ValueLabel row = **existing;
    // Only Value is taken from the model; the stored Id and Description stay, and the caller's
    // model is not changed.
    row.Value = model.Value;
    if (engine::db::Update(c, row) < 0) {
      c.Rollback();
      return 0;
    }
    // An update returns the row's Id, whereas an insert returns 1 and puts the new Id in the
    // model.
    result = row.Id;
  } else {
    ValueLabel inserted = model;
    if (!engine::db::Insert(c, inserted)) {
      c.Rollback();
      return 0;
    }
    if (!c.Commit("keyed create")) return 0;
    model.Id = inserted.Id;
    return 1;
  }
  return c.Commit("keyed create") ? result : 0;
}

engine::db::RecordSequence<ValueLabel> ValueLabelService::List(const ValueLabel& model) {
  engine::db::Query<ValueLabel> q;
  if (model.Key != EnumKeyValueLabel::None) q.Where<&ValueLabel::Key>(model.Key);
  // An empty Value means no filter, so List cannot search for settings with an empty value.
  if (!model.Value.empty()) q.Where<&ValueLabel::Value>(model.Value);
  return LiveRows(std::move(q));
}

std::optional<ValueLabel> ValueLabelService::Get(int Id) { return RowWithId(Id); }

std::optional<ValueLabel> ValueLabelService::GetWithKey(EnumKeyValueLabel key) {
  return FirstRow(engine::db::Query<ValueLabel>().Where<&ValueLabel::Key>(key), "GetWithKey");
}

int ValueLabelService::Delete(int Id) { return DeleteRow(Id); }

int ValueLabelService::Update(const ValueLabel& model) { return UpdateRow(model); }

}  // namespace game
