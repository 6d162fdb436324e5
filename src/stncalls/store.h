// The store of calls behind one interface, with an SQLite and a PostgreSQL
// engine. An import is one transaction: calls are staged file by file, and
// each file's calls go in with their key (exchange, every field, and the
// n-th time the same fields occur in the file), so a call already there is
// not added again and two equal calls in one file are both kept.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "stncalls/call.h"
#include "stncalls/cmdline.h"
#include "stncalls/store_url.h"

namespace kvt::stncalls {

// A row of a query's result, its columns as texts (NULL as "").
using SqlRow = std::vector<std::string>;
// Takes each row of a query in turn; false stops the query as a failure.
using RowSink = std::function<bool(const SqlRow&)>;

class Store {
 public:
  virtual ~Store() = default;

  // Begins the import's transaction and takes the exchange's turn: a second
  // import of the same exchange waits here, before it holds any file.
  virtual bool Begin(const std::string& exchange) = 0;
  // Starts the calls of one file.
  virtual bool StartFile() = 0;
  virtual bool Stage(const Call& call) = 0;
  // The width of the numbers an earlier import of the exchange kept other
  // than width (a call database with a narrower TLF cuts them); 0 when none.
  virtual bool OtherNumberWidth(int width, int& other) = 0;
  // Adds the staged calls that are not there yet; added is how many. The
  // import is logged with the width its numbers were kept in.
  virtual bool FinishFile(const std::string& file, int numberWidth, int64_t staged, int64_t& added) = 0;
  virtual bool Commit() = 0;

  // Runs a query (the same SQL on both engines) with its parameters bound
  // as texts, handing its rows over one at a time as they come.
  virtual bool Select(const std::string& sql, const std::vector<std::string>& params, const RowSink& each) = 0;

  // Removes the calls of the exchange (every exchange when "") that started
  // before the day, in one transaction, and records the day so that a
  // later import does not bring them back; removed is how many.
  virtual bool Prune(const std::string& exchange, const std::string& before, int64_t& removed) = 0;

  virtual int SchemaVersion() = 0;

  // Why the last operation failed (UTF-8, the password masked).
  const std::string& Reason() const { return reason_; }

  // Called a few times a second while a long statement runs (the progress
  // line), with the share of a file's staged calls the store has added or
  // found there (0..1), or a negative share while it cannot tell.
  void SetTicker(std::function<void(double share)> tick) { tick_ = std::move(tick); }

 protected:
  void Tick(double share = -1) const {
    if (tick_) tick_(share);
  }
  bool NoExchange(const std::string& name);

  std::string reason_;
  std::function<void(double)> tick_;
};

// Opens the store (creating an SQLite file when it is not there) and brings
// its schema up to date; nullptr with a reason.
std::unique_ptr<Store> OpenStore(const StoreUrl& url, std::string& reason);

// Opens a store that is there for reading only: nothing is created,
// migrated or written (no journal mode is set), so a user who may only read
// it reads it and a full disk does not stop a report. nullptr with a
// reason, which says to import first when there is no store.
std::unique_ptr<Store> OpenStoreToRead(const StoreUrl& url, std::string& reason);

// The same, stopping the schema at a version (tests of the migration).
std::unique_ptr<Store> OpenStoreAtVersion(const StoreUrl& url, int version, std::string& reason);

}  // namespace kvt::stncalls
