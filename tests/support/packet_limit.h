// A session with a small max_allowed_packet, which a session takes from the server's global as it
// connects: for the statements that must split themselves to the limit. Native tests only.
#pragma once
#include <mysql.h>
#include <mysqld_error.h>

#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "hostsim_connect.h"
#include "support/db_fixture.h"

namespace testdb {

// The server's global max_allowed_packet set to bytes while it lives, then put back, also when what
// runs meanwhile throws. An account without SYSTEM_VARIABLES_ADMIN (or SUPER) may not set it: that
// leaves the global alone and refused() says why.
class GlobalPacketLimit {
 public:
  explicit GlobalPacketLimit(unsigned long bytes) : old_(Value("select @@global.max_allowed_packet")) {
    try {
      Set(std::to_string(bytes));
    } catch (const SqlError& e) {
      if (e.serverError != ER_SPECIFIC_ACCESS_DENIED_ERROR) throw;
      refused_ = e.what();
    }
  }
  ~GlobalPacketLimit() {
    if (!refused_.empty()) return;
    try {
      Set(old_);
    } catch (const SqlError& e) {
      ADD_FAILURE() << "max_allowed_packet not put back to " << old_ << ": " << e.what();
    }
  }
  GlobalPacketLimit(const GlobalPacketLimit&) = delete;
  GlobalPacketLimit& operator=(const GlobalPacketLimit&) = delete;

  const std::string& refused() const { return refused_; }

 private:
  static void Set(const std::string& bytes) { Exec("SET GLOBAL max_allowed_packet=" + bytes); }

  std::string old_;
  std::string refused_;
};

// A host connection whose session has a max_allowed_packet of bytes, which a session takes from the
// global as it connects; the global is put back at once. Not opened when the global was refused.
class SmallPacketConnection {
 public:
  explicit SmallPacketConnection(unsigned long bytes) {
    const GlobalPacketLimit limit(bytes);
    refused_ = limit.refused();
    if (!refused_.empty()) return;
    const Settings s = ReadSettings();
    handle_ = HostsimConnect(s.host.c_str(), s.port, s.user.c_str(), s.password.c_str(), DatabaseName().c_str());
  }
  ~SmallPacketConnection() { HostsimDisconnect(handle_); }
  SmallPacketConnection(const SmallPacketConnection&) = delete;
  SmallPacketConnection& operator=(const SmallPacketConnection&) = delete;

  // Why the global could not be set; empty when it could.
  const std::string& refused() const { return refused_; }
  ConnectionHandle get() const { return ConnectionHandle(handle_); }
  bool AnswersSelectOne() const {
    MYSQL* mysql = reinterpret_cast<MYSQL*>(handle_);
    if (mysql_query(mysql, "select 1") != 0) return false;
    MYSQL_RES* res = mysql_store_result(mysql);
    const bool answered = res && mysql_num_rows(res) == 1;
    if (res) mysql_free_result(res);
    return answered;
  }

 private:
  Handle handle_ = 0;
  std::string refused_;
};

// A test on a SmallPacketConnection of kSmallPacket bytes, fresh tables and journal; skipped
// when the account may not set the global.
class SmallPacketTest : public ::testing::Test {
 public:
  static constexpr unsigned long kSmallPacket = 65536;

 protected:
  void SetUp() override {
    Reset();
    small_.emplace(kSmallPacket);
    if (!small_->refused().empty())
      GTEST_SKIP() << "the account may not SET GLOBAL max_allowed_packet (it needs SYSTEM_VARIABLES_ADMIN or SUPER): "
                   << small_->refused();
    ASSERT_TRUE(small_->get());
  }
  const SmallPacketConnection& small() const { return *small_; }

 private:
  std::optional<SmallPacketConnection> small_;
};

}  // namespace testdb
