<!DOCTYPE html>
<html lang="en">
<head><meta charset="utf-8"><title>Privacy policy</title></head>
<body>
<h1>Privacy policy</h1>
<p>This development build keeps your guest account id, your votes, the e-mail address you register and the names of the moments you play, on this machine only. Deleting your account in the settings removes all of it.</p>
</body>
</html>
