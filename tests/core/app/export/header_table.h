#pragma once
// The exchange fixture with header data in this run's work files.

#include "../../export/exchange_fixture.h"
#include "core/app/table/work_files.h"

namespace kavro::test {

// The fixture with header data in this run's work files: LATITUDE in 6 and
// LONGITUDE in 7 characters.
struct HeaderTable : ExchangeTable {
    ExchangeFolder folder;
    HeaderTable() {
        state.runFolder = folder.file("run");
        HeaderFieldTable& l = state.headerFieldTable;
        l.fieldCount = 3;
        l.recordLength = 19;
        l.fields = {{}, {1, "RELEVE_NR"}, {7, "LATITUDE"}, {13, "LONGITUDE"}};
        SafeFileWriter w(headerDataWorkFile(state));
        w.write("0001014912360162510\r\n0001024900  0163000\r\n000815             \r\n0009994912361234530\r\n");
        EXPECT_TRUE(w.finish() && w.commit());
    }
};

}  // namespace kavro::test
