initRan = true
