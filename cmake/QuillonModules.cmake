# The product's libraries under src/, in the order of their dependencies: the whole build's, and the build
# without Qt's (the widget-free ones). The build and the benchmark projects both add them from here.
set(QUILLON_MODULES platform files runs png lists matching window dialogs app)
set(QUILLON_WIDGET_FREE_MODULES platform files runs png lists matching window)
