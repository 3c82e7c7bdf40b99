// Time to add a child to a parent that has 10 children against one that has 10,000, through the
// node layer with a shown TMirTree attached. The goal: the ratio stays at 2 or below.
#include "BenchHome.h"
#include "platform/tree/TMirTree.h"
#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>

namespace {
constexpr int Adds = 1000;
constexpr int Rounds = 7;

// Nanoseconds per add: one child added to each of Adds parents with 10 children each, or Adds
// children added to one parent with 10,000. Every parent is expanded and shown.
double TimeAdds(bool wide, bool layoutEachAdd)
{
    const int adds = layoutEachAdd ? 50 : Adds;
    TMirTree tree;
    tree.resize(300, 600);
    tree.show();
    TTreeNodes* nodes = tree.Items();
    std::vector<TTreeNode*> parents;
    const int parentCount = wide ? 1 : Adds;
    const int children = wide ? 10000 : 10;
    for (int p = 0; p < parentCount; ++p) {
        TTreeNode* parent = nodes->AddObject(nullptr, QStringLiteral("Parent"), nullptr);
        for (int c = 0; c < children; ++c)
            nodes->AddChildObject(parent, QStringLiteral("Child"), nullptr);
        parent->Expand(false);
        parents.push_back(parent);
    }
    QApplication::processEvents();

    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < adds; ++i) {
        nodes->AddChildObject(parents[wide ? 0 : size_t(i)], QStringLiteral("New Note"), nullptr);
        if (layoutEachAdd)
            QApplication::processEvents();
    }
    return double(timer.nsecsElapsed()) / adds;
}

double Best(bool wide, bool layoutEachAdd)
{
    double best = 1e300;
    for (int r = 0; r < Rounds; ++r)
        best = std::min(best, TimeAdds(wide, layoutEachAdd));
    return best;
}
}

int main(int argc, char** argv)
{
    TBenchHome home;
    QApplication app(argc, argv);

    const double narrow = Best(false, false);
    const double wide = Best(true, false);
    std::printf("add a child, 10 siblings:      %8.0f ns\n", narrow);
    std::printf("add a child, 10,000 siblings:  %8.0f ns\n", wide);
    std::printf("ratio: %.2f (goal <= 2)\n", wide / narrow);

    // For information: the view laying out after every add, as a single add command does when
    // it selects the new note. This is the view's own work over the rows it shows.
    const double narrowLaid = Best(false, true);
    const double wideLaid = Best(true, true);
    std::printf("with a view layout after each add: 10 siblings %.0f us, 10,000 siblings %.0f us\n",
                narrowLaid / 1000, wideLaid / 1000);
    return wide / narrow <= 2.0 ? 0 : 1;
}
