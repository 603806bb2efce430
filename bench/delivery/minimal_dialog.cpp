// The smallest honest Qt dialog program: what any Qt Widgets window costs to start.
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QDialog dialog;
    dialog.setWindowTitle("Minimal");
    auto* layout = new QFormLayout(&dialog);
    auto* model = new QComboBox;
    model->addItems({"A", "B", "C"});
    layout->addRow("Model:", model);
    layout->addRow("Line 1:", new QLineEdit);
    layout->addRow(new QPushButton("OK"));
    return dialog.exec();
}
