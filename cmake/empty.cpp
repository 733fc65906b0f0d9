// Stands in for a layer with no source files yet.
