// Command-line front end: options and the terminal host live here.
