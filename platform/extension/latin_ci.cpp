// The LATIN_CI collation as a loadable SQLite extension, so that the sqlite3 shell and
// other SQLite tools can read, query and back up the program's databases:
//   sqlite3 -cmd ".load /path/to/liblatin_ci" empresa.db

#include <sqlite3ext.h>
SQLITE_EXTENSION_INIT1

#include "ColacionLatin.h"

namespace {

int compara(void*, int na, const void* a, int nb, const void* b) {
    return kx::dialect::compareUtf8(static_cast<const unsigned char*>(a), na,
                                    static_cast<const unsigned char*>(b), nb);
}

}  // namespace

extern "C" int sqlite3_latinci_init(sqlite3* db, char**, const sqlite3_api_routines* api) {
    SQLITE_EXTENSION_INIT2(api);
    return sqlite3_create_collation_v2(db, "LATIN_CI", SQLITE_UTF8, nullptr, compara, nullptr);
}
