// The server engine's client library, loaded when the first server
// connection is opened: a program on a SQLite file never loads libpq and
// the TLS and Kerberos libraries behind it. Each function the engine calls
// forwards to the library's own.
#include "core/db/libpq.h"

#include <libpq-fe.h>

namespace db {

// The Library object is made at the first call and shared by every call after it; should two
// threads arrive together, C++ lets one build the local static while the other waits. The name
// carries the major version 5, so the file that a normal client install provides is found without
// the development package's plain libpq.so.
systemlib::Library& libpq() {
  static systemlib::Library lib("libpq.so.5");
  return lib;
}

}  // namespace db

using systemlib::forward;
using db::libpq;

extern "C" {

// Every definition here must match its prototype in libpq-fe.h, which the compiler checks because
// C linkage allows one signature per name. The name stands twice, as template argument and as
// text, and the two must agree. A libpq function the engine starts to call needs a definition of
// its own here.
int PQcancel(PGcancel* cancel, char* errbuf, int errbufsize) {
  return forward<PQcancel>(libpq(), "PQcancel", cancel, errbuf, errbufsize);
}
// A null result is accepted, which Result's destructor in pg_connection.cpp relies on.
void PQclear(PGresult* res) { forward<PQclear>(libpq(), "PQclear", res); }
// The text belongs to the result and is empty for a statement without a row count, which the
// callers' toInt() turns into 0.
char* PQcmdTuples(PGresult* res) { return forward<PQcmdTuples>(libpq(), "PQcmdTuples", res); }
PGconn* PQconnectdbParams(const char* const* keywords, const char* const* values, int expand_dbname) {
  return forward<PQconnectdbParams>(libpq(), "PQconnectdbParams", keywords, values, expand_dbname);
}
char* PQerrorMessage(const PGconn* conn) { return forward<PQerrorMessage>(libpq(), "PQerrorMessage", conn); }
PGresult* PQexec(PGconn* conn, const char* query) { return forward<PQexec>(libpq(), "PQexec", conn, query); }
PGresult* PQexecParams(PGconn* conn, const char* command, int nParams, const Oid* paramTypes,
                       const char* const* paramValues, const int* paramLengths, const int* paramFormats,
                       int resultFormat) {
  return forward<PQexecParams>(libpq(), "PQexecParams", conn, command, nParams, paramTypes, paramValues, paramLengths,
                               paramFormats, resultFormat);
}
PGresult* PQexecPrepared(PGconn* conn, const char* stmtName, int nParams, const char* const* paramValues,
                         const int* paramLengths, const int* paramFormats, int resultFormat) {
  return forward<PQexecPrepared>(libpq(), "PQexecPrepared", conn, stmtName, nParams, paramValues, paramLengths,
                                 paramFormats, resultFormat);
}
// Needed for a failed connection too: it still owns memory, and its error text is gone afterwards.
void PQfinish(PGconn* conn) { forward<PQfinish>(libpq(), "PQfinish", conn); }
char* PQfname(const PGresult* res, int field_num) { return forward<PQfname>(libpq(), "PQfname", res, field_num); }
void PQfreeCancel(PGcancel* cancel) { forward<PQfreeCancel>(libpq(), "PQfreeCancel", cancel); }
// Frees what libpq itself allocated, such as a COPY row; the caller's own free may belong to
// another allocator.
void PQfreemem(void* ptr) { forward<PQfreemem>(libpq(), "PQfreemem", ptr); }
Oid PQftype(const PGresult* res, int field_num) { return forward<PQftype>(libpq(), "PQftype", res, field_num); }
PGcancel* PQgetCancel(PGconn* conn) { return forward<PQgetCancel>(libpq(), "PQgetCancel", conn); }
// A positive return is the row's length, and buffer then owns the row; -1 ends the COPY and -2 is
// an error, so a loop on > 0 stops for both.
int PQgetCopyData(PGconn* conn, char** buffer, int async) {
  return forward<PQgetCopyData>(libpq(), "PQgetCopyData", conn, buffer, async);
}
PGresult* PQgetResult(PGconn* conn) { return forward<PQgetResult>(libpq(), "PQgetResult", conn); }
// Asked before PQgetvalue, which gives an empty text for a null cell as well.
int PQgetisnull(const PGresult* res, int tup_num, int field_num) {
  return forward<PQgetisnull>(libpq(), "PQgetisnull", res, tup_num, field_num);
}
int PQgetlength(const PGresult* res, int tup_num, int field_num) {
  return forward<PQgetlength>(libpq(), "PQgetlength", res, tup_num, field_num);
}
// The pointer leads into the result and dies with PQclear.
char* PQgetvalue(const PGresult* res, int tup_num, int field_num) {
  return forward<PQgetvalue>(libpq(), "PQgetvalue", res, tup_num, field_num);
}
int PQnfields(const PGresult* res) { return forward<PQnfields>(libpq(), "PQnfields", res); }
int PQntuples(const PGresult* res) { return forward<PQntuples>(libpq(), "PQntuples", res); }
PGresult* PQprepare(PGconn* conn, const char* stmtName, const char* query, int nParams, const Oid* paramTypes) {
  return forward<PQprepare>(libpq(), "PQprepare", conn, stmtName, query, nParams, paramTypes);
}
int PQputCopyData(PGconn* conn, const char* buffer, int nbytes) {
  return forward<PQputCopyData>(libpq(), "PQputCopyData", conn, buffer, nbytes);
}
int PQputCopyEnd(PGconn* conn, const char* errormsg) {
  return forward<PQputCopyEnd>(libpq(), "PQputCopyEnd", conn, errormsg);
}
char* PQresultErrorField(const PGresult* res, int fieldcode) {
  return forward<PQresultErrorField>(libpq(), "PQresultErrorField", res, fieldcode);
}
char* PQresultErrorMessage(const PGresult* res) {
  return forward<PQresultErrorMessage>(libpq(), "PQresultErrorMessage", res);
}
ExecStatusType PQresultStatus(const PGresult* res) { return forward<PQresultStatus>(libpq(), "PQresultStatus", res); }
PQnoticeProcessor PQsetNoticeProcessor(PGconn* conn, PQnoticeProcessor proc, void* arg) {
  return forward<PQsetNoticeProcessor>(libpq(), "PQsetNoticeProcessor", conn, proc, arg);
}
ConnStatusType PQstatus(const PGconn* conn) { return forward<PQstatus>(libpq(), "PQstatus", conn); }
PGTransactionStatusType PQtransactionStatus(const PGconn* conn) {
  return forward<PQtransactionStatus>(libpq(), "PQtransactionStatus", conn);
}
unsigned char* PQunescapeBytea(const unsigned char* strtext, size_t* retbuflen) {
  return forward<PQunescapeBytea>(libpq(), "PQunescapeBytea", strtext, retbuflen);
}

}  // extern "C"
