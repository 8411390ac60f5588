// Keeps a module library buildable before it has sources of its own.
