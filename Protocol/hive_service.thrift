// HiveServer1 service: statements, their rows as text and their result schema, over the
// metastore service it extends.

include "hive_metastore.thrift"
include "queryplan.thrift"

namespace cpp Apache.Hadoop.Hive

enum JobTrackerState {
  INITIALIZING = 1,
  RUNNING = 2
}

// Opaque: written empty, read by skipping every field.
struct HiveClusterStatus {}

exception HiveServerException {
  1: string message,
  2: i32 errorCode,
  3: string SQLState
}

service ThriftHive extends hive_metastore.ThriftHiveMetastore {
  void execute(1: string query) throws (1: HiveServerException ex),
  string fetchOne() throws (1: HiveServerException ex),
  list<string> fetchN(1: i32 numRows) throws (1: HiveServerException ex),
  list<string> fetchAll() throws (1: HiveServerException ex),
  hive_metastore.Schema getSchema() throws (1: HiveServerException ex),
  hive_metastore.Schema getThriftSchema() throws (1: HiveServerException ex),
  HiveClusterStatus getClusterStatus() throws (1: HiveServerException ex),
  queryplan.QueryPlan getQueryPlan() throws (1: HiveServerException ex),
  void clean()
}
