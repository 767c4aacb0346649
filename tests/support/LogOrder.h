// Whether a program's log holds lines in a given order: a scripted run
// checks with it that the screen a touch was meant for was up before the
// touch was played ("script line N," is logged as each event is played).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace test {

// Success when every mark is found in `log`, each after the one before it.
inline ::testing::AssertionResult inOrder(const std::string& log, const std::vector<std::string>& marks) {
    std::size_t from = 0;
    for (std::size_t i = 0; i < marks.size(); ++i) {
        const std::size_t found = log.find(marks[i], from);
        if (found == std::string::npos) {
            ::testing::AssertionResult failure = ::testing::AssertionFailure() << "\"" << marks[i] << "\" not logged";
            if (i > 0) failure << " after \"" << marks[i - 1] << "\"";
            return failure;
        }
        from = found + marks[i].size();
    }
    return ::testing::AssertionSuccess();
}

}  // namespace test
