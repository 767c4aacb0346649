// A survey of screens for the layout tests: each screen state is looked at
// as it stands (tables scrolled through page by page), and at the end every
// violation found must be a known exception, and every known exception of
// the screens looked at must still be found.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "LayoutCheck.h"
#include "engine.h"

namespace layout {

// The one table of known cases (KnownExceptions.cpp).
extern const std::vector<Exception> kKnownExceptions;

class Survey {
public:
    // Checks the running scene as the screen `name`.
    void look(const std::string& name) { look(name, eng::Director::getInstance()->getRunningScene()); }
    void look(const std::string& name, eng::Node* root) {
        Report r = check(name, root);
        EXPECT_GT(r.pictures, 0) << name << ": nothing was drawn";
        _labels += r.labels;
        _screens.insert(name);
        for (Violation& v : r.violations) _found.push_back(std::move(v));
    }
    // Looks at the screen with its table scrolled from the top to the end,
    // a page at a time, so that every row is once wholly in view.
    void lookThroughTable(const std::string& name, eng::TableView* table) {
        ASSERT_NE(table, nullptr) << name;
        float tallest = 0;
        for (ssize_t i = 0; i < table->numberOfCells(); ++i)
            tallest = std::max(tallest, table->getDataSource()->tableCellSizeForIndex(table, i).height);
        const float step = std::max(1.0f, table->getViewSize().height - tallest);
        int page = 0;
        for (float y = table->minContainerOffset().y;; y = std::min(0.0f, y + step)) {
            table->setContentOffset(eng::Vec2(0, y));
            look(name + " page " + std::to_string(++page));
            if (y >= 0) break;
        }
    }
    int labelsLookedAt() const { return _labels; }

    // Fails for every violation that no exception explains, and for every
    // exception of a screen looked at that explained nothing.
    void verdict() const {
        EXPECT_GT(_labels, 0) << "no label was looked at";
        std::vector<bool> used(kKnownExceptions.size(), false);
        for (const Violation& v : _found) {
            bool known = false;
            for (std::size_t i = 0; i < kKnownExceptions.size(); ++i)
                if (matches(kKnownExceptions[i], v)) known = used[i] = true;
            if (!known) ADD_FAILURE() << v.describe();
        }
        for (std::size_t i = 0; i < kKnownExceptions.size(); ++i) {
            const Exception& e = kKnownExceptions[i];
            bool lookedAt = std::any_of(_screens.begin(), _screens.end(),
                                        [&](const std::string& s) { return wildcardMatch(e.screen, s); });
            if (lookedAt && !used[i])
                ADD_FAILURE() << "known exception no longer found: [" << e.screen << "] " << ruleName(e.rule) << ": \""
                              << e.first << "\" / \"" << e.second << "\"";
        }
    }

private:
    std::vector<Violation> _found;
    std::set<std::string> _screens;
    int _labels = 0;
};

}  // namespace layout
