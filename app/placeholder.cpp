// The application library; the windows land here.
