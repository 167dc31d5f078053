// Stands in front of Qt's own header for the libraries that must build without the window system.
#error "A widget-free library includes a QtGui header: it must build without the window system"
